#pragma once
// Whole-file reads and writes of raw bytes. Failures throw and name the file.
#include "SysUtils.h"
#include "Types.h"

// Reads every byte of an existing file. Raises EFOpenError naming the file when it cannot
// be opened or read, or when it is larger than MaxBytes.
std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes = 0x7FFFFFFEull);

// Replaces the file's content by Bytes: the bytes go to a temporary file in the same folder,
// which then takes the target's place (its permissions kept), so a failed write leaves the
// old file as it was. Raises EFCreateError naming the file.
void WriteFileBytes(const String& Path, const std::string& Bytes);

// True when Path names an existing file (not a folder).
bool FileExists(const String& Path);
