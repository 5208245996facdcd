#pragma once
// Whole-file reads of raw bytes (writes: SafeSave.h). Failures throw and name the file.
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

// Reads every byte of an existing file. Raises EFOpenError naming the file when it cannot
// be opened or read, or when it is larger than MaxBytes.
std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes = 0x7FFFFFFEull);

// True when Path names an existing file (not a folder).
bool FileExists(const String& Path);
