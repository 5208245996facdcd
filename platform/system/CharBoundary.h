#pragma once
// Character boundaries in document text: where a character of the system code page starts,
// so that searches over bytes never match inside a multibyte character.
#include <cstddef>

// True when byte Offset of Text starts a character. From is a character start at or before
// Offset; nothing before it is read. Text is readable up to a zero byte at or after Offset.
// A sequence the code page cannot read counts as characters of one byte, as in CharLength.
bool IsCharStart(const char* Text, std::size_t From, std::size_t Offset);

// The first occurrence of the zero-terminated Needle in Text at or after Pos that starts a
// character, or nullptr. From is a character start at or before Pos.
const char* FindAtCharStart(const char* Text, std::size_t From, std::size_t Pos, const char* Needle);

// The longest prefix of Text (Length bytes, starting on a character) that is at most Max
// bytes and ends on a character boundary: a cut that would split a character goes back to
// its start.
std::size_t CharPrefixLength(const char* Text, std::size_t Length, std::size_t Max);
