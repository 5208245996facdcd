#pragma once
// The system code page: the analogue of the Windows ANSI code page that document text
// (AnsiString) is held in. UTF-8 (65001) or Shift-JIS as Windows-31J (932). The one in force
// is the open document's: it is switched when a document is read or made, and whatever holds
// document bytes outside the document hears of the switch to convert them. New documents, and
// files that could be either, take the default: the locale's, overridden by TYPEWRITER_CODEPAGE.
#include <cstddef>
#include <functional>

#include "rtl/Types.h"

class QString;

constexpr int CP_UTF8 = 65001;
constexpr int CP_SHIFTJIS = 932;

// The code page in force: the open document's (the default until one is switched to).
int SystemCodePage();
// The default code page, decided once on first use.
int DefaultCodePage();
// Decides the default afresh from TYPEWRITER_CODEPAGE and the locale (DefaultCodePage keeps
// the first answer).
int DetectSystemCodePage();
// Switches the code page in force. When it really changes, the handler hears the old and the
// new one, with the new one already in force.
void SetSystemCodePage(int CodePage);
using TCodePageChanged = std::function<void(int OldCodePage, int NewCodePage)>;
// One handler at a time; an empty one removes it.
void SetCodePageChangedHandler(TCodePageChanged Handler);
// "Shift-JIS" or "UTF-8".
const char* CodePageName(int CodePage);

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC); always false on UTF-8.
bool IsLeadByte(Byte B);

// Length in bytes of the character that starts at P (Avail bytes readable, Avail >= 1).
// Any sequence the code page cannot read counts as a character of one byte.
int CharLength(const char* P, std::size_t Avail);
// The same in a given code page.
int CharLength(const char* P, std::size_t Avail, int CodePage);

// Decodes the character at P: its Unicode code point (U+FFFD for an invalid sequence)
// and, through Length, its length in bytes as CharLength gives it.
char32_t DecodeChar(const char* P, std::size_t Avail, int& Length);
// The same in a given code page (for a thread other than the window's).
char32_t DecodeChar(const char* P, std::size_t Avail, int& Length, int CodePage);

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
// The same for bytes of a given code page.
QString CodePageToQString(const char* Bytes, std::size_t Length, int CodePage);
AnsiString QStringToCodePage(const QString& Text, int CodePage);
String CodePageToUtf8(const AnsiString& Bytes, int CodePage);
AnsiString Utf8ToCodePage(const String& Utf8, int CodePage);
// Bytes of code page From as the same characters in code page To. An invalid sequence stays
// the bytes it was when both code pages are the same, else it becomes U+FFFD ("?" in Shift-JIS).
AnsiString ConvertCodePage(const AnsiString& Bytes, int From, int To);
