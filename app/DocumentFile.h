#pragma once
// Reading and writing the document's file.
#include <cstddef>
#include <cstdint>

#include "rtl/Types.h"
#include "system/FileIO.h"

// Every line break as CR LF: a CR LF pair stays, a lone CR or LF becomes CR LF. No byte of a
// Shift-JIS or UTF-8 character is a line break, so both code pages take the same pass.
AnsiString NormalizeLineBreaks(const AnsiString& Bytes);

// The file's bytes with CR LF line breaks. Raises EFOpenError naming the file. NulAt, when
// given, receives the offset in the file of its first NUL byte, or npos when it has none;
// Stamp the stamp of the file read.
AnsiString ReadDocumentFile(const String& Path, std::size_t* NulAt = nullptr,
                            TFileStamp* Stamp = nullptr);
// What the open says when another program changed the file while it was read, and when a
// file of the system's was read only up to Bytes.
String ChangedWhileReadMessage(const String& Path);
String CutReadMessage(const String& Path, std::uint64_t Bytes);
// The status bar while a file comes in: Bytes read when its size is not known (UINT64_MAX: known),
// and whether a key typed meanwhile was not taken.
String ReadingStatus(std::uint64_t Bytes, bool KeyNotTaken);

// Writes Text byte for byte by a safe save: a failed write leaves the old file intact.
// Gives the stamp of the file written. Raises EFCreateError naming the file.
TFileStamp WriteDocumentFile(const String& Path, const AnsiString& Text);
