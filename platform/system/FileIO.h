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

// What a read found out besides the bytes.
struct TReadReport {
  // The file's stamp once read: a later save asks only about changes after it.
  TFileStamp Stamp;
  // Another program changed the file while it was read (its size or the time of its last
  // write differ from those it had when opened): the bytes may mix old and new.
  bool Changed = false;
  // A file of the system's (procfs, sysfs: its size says nothing) was read only up to
  // SystemFileCap bytes.
  bool Cut = false;
};
// How much of a procfs or sysfs file is read: such files may read on for ever.
constexpr std::uint64_t SystemFileCap = 4u << 20;

// Reads every byte of an existing file. Raises EFOpenError naming the file when it cannot
// be opened or read, or when it is larger than MaxBytes. Stamp, when given, receives the
// stamp of the file read.
std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes = MaxTextBytes, TFileStamp* Stamp = nullptr);
// The same read piece by piece: Start hears the file's size once it is open (0 when its size
// is not known: it may still read on), Piece each piece as it comes and may stop the read by
// returning false (the result is then false too). Report, when given, hears what the read
// found out.
bool ReadFilePieces(const String& Path, std::uint64_t MaxBytes, TReadReport* Report,
                    const std::function<void(std::uint64_t Size)>& Start,
                    const std::function<bool(const char* Bytes, std::size_t Length)>& Piece);

// For tests: called after every piece read, on the reading thread, so that a test can change
// the file in the middle of a read. Null: none.
void SetReadPieceHook(std::function<void(const String& Path)> Hook);

// True when Path names an existing file (not a folder).
bool FileExists(const String& Path);
