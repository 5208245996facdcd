#pragma once
// Whole-file reads of raw bytes (writes: SafeSave.h). Failures throw and name the file. Paths
// are the bytes the system gave, whatever their encoding.
#include <cstdint>
#include <functional>
#include <optional>

#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "system/TextLimit.h"

struct stat;

// What tells that a file changed on disk without reading it: which file it is (device and
// inode), its size and the time it was last written.
struct TFileStamp {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t Seconds = 0, Nanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp MakeFileStamp(const struct stat& St);
// The stamp of the plain file Path names (links followed); nothing when there is none.
std::optional<TFileStamp> FileStampOf(const String& Path);

// Reads every byte of an existing file. Raises EFOpenError naming the file when it cannot
// be opened or read, or when it is larger than MaxBytes. Stamp, when given, receives the
// stamp of the file read.
std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes = MaxTextBytes, TFileStamp* Stamp = nullptr);
// The same read piece by piece: Start hears the file's size once it is open, Piece each piece
// as it comes and may stop the read by returning false (the result is then false too).
bool ReadFilePieces(const String& Path, std::uint64_t MaxBytes, TFileStamp* Stamp,
                    const std::function<void(std::uint64_t Size)>& Start,
                    const std::function<bool(const char* Bytes, std::size_t Length)>& Piece);

// True when Path names an existing file (not a folder).
bool FileExists(const String& Path);
