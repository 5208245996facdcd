#pragma once
// The system code page: the analogue of the Windows ANSI code page that document text
// (AnsiString) is held in. UTF-8 (65001) or Shift-JIS as Windows-31J (932), chosen by the
// locale's character set and overridden by TYPEWRITER_CODEPAGE.
#include <cstddef>

#include "rtl/Types.h"

class QString;

constexpr int CP_UTF8 = 65001;
constexpr int CP_SHIFTJIS = 932;

// The code page in force (decided once, on first use).
int SystemCodePage();
// Decides the code page afresh from TYPEWRITER_CODEPAGE and the locale (SystemCodePage keeps
// the first answer).
int DetectSystemCodePage();
// Switches the code page for the rest of the run (tests; the program keeps the one it started with).
void SetSystemCodePage(int CodePage);

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC); always false on UTF-8.
bool IsLeadByte(Byte B);

// Length in bytes of the character that starts at P (Avail bytes readable, Avail >= 1).
// Any sequence the code page cannot read counts as a character of one byte.
int CharLength(const char* P, std::size_t Avail);

// Decodes the character at P: its Unicode code point (U+FFFD for an invalid sequence)
// and, through Length, its length in bytes as CharLength gives it.
char32_t DecodeChar(const char* P, std::size_t Avail, int& Length);

// The start of the character that holds byte Offset of Text, scanning from LineStart, a known
// character boundary at or before Offset. Text ends with a zero byte at or after Offset;
// nothing past it is read.
std::size_t CharStartAt(const char* Text, std::size_t LineStart, std::size_t Offset);

// Document bytes <-> Unicode. Invalid sequences show as U+FFFD; characters the code page
// cannot hold become "?", as in a Windows ANSI edit control.
QString CodePageToQString(const char* Bytes, std::size_t Length);
QString CodePageToQString(const AnsiString& Bytes);
AnsiString QStringToCodePage(const QString& Text);
// The same between document bytes and interface text (UTF-8).
String CodePageToUtf8(const AnsiString& Bytes);
AnsiString Utf8ToCodePage(const String& Utf8);
