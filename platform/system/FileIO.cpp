#include "system/FileIO.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "rtl/Consts.h"
#include "system/FileDescriptor.h"

namespace {
std::function<void(const String&)>& PieceHook() {
  static std::function<void(const String&)> hook;
  return hook;
}

// The size of a procfs or sysfs file says nothing of what it reads.
bool SystemFile(int Fd) {
  struct statfs fs;
  return ::fstatfs(Fd, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC);
}
}  // namespace

void SetReadPieceHook(std::function<void(const String& Path)> Hook) { PieceHook() = std::move(Hook); }

TFileStamp MakeFileStamp(const struct stat& St) {
  return TFileStamp{static_cast<std::uint64_t>(St.st_dev), static_cast<std::uint64_t>(St.st_ino),
                    static_cast<std::uint64_t>(St.st_size), static_cast<std::int64_t>(St.st_mtim.tv_sec),
                    static_cast<std::int64_t>(St.st_mtim.tv_nsec)};
}

std::optional<TFileStamp> FileStampOf(const String& Path) {
  struct stat st;
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return MakeFileStamp(st);
}

// The path's bytes go to the system as they are: a name that is not valid in the code page
// (an old Shift-JIS name, a stray 0xFF) opens like any other.
bool ReadFilePieces(const String& Path, std::uint64_t MaxBytes, TReadReport* Report,
                    const std::function<void(std::uint64_t Size)>& Start,
                    const std::function<bool(const char* Bytes, std::size_t Length)>& Piece) {
  auto fail = [&](const String& Message, const String& Reason) {
    throw EFOpenError(SSentence(Message + Reason));
  };
  // Not blocking: a pipe opened for reading would wait for a writer before it is refused.
  const TFileDescriptor file(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) fail(SFOpenError(Path), errno == EISDIR ? String(SIsAFolder) : SysErrorMessage(errno));
  struct stat st;
  if (::fstat(file.Get(), &st) != 0) fail(SFOpenError(Path), SysErrorMessage(errno));
  if (S_ISDIR(st.st_mode)) fail(SFOpenError(Path), SIsAFolder);
  // Devices and pipes never end or block; only plain files hold a document.
  if (!S_ISREG(st.st_mode)) fail(SFOpenError(Path), SNotARegularFile);
  if (static_cast<std::uint64_t>(st.st_size) > MaxBytes) fail(SFOpenError(Path), SFileTooLarge);
  const bool system = SystemFile(file.Get());
  Start(system ? 0 : static_cast<std::uint64_t>(st.st_size));
  const std::function<void(const String&)> hook = PieceHook();
  bool cut = false;
  // Large pieces: fewer calls; small enough to stay in the cache while they are worked on.
  std::unique_ptr<char[]> chunk(new char[1u << 20]);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(file.Get(), chunk.get(), 1u << 20);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(SFReadError(Path), SysErrorMessage(errno));
    }
    if (n == 0) break;
    std::size_t length = static_cast<std::size_t>(n);
    if (system && total + length >= SystemFileCap) {
      length = static_cast<std::size_t>(SystemFileCap - total);
      cut = true;
    }
    total += length;
    if (total > MaxBytes) fail(SFOpenError(Path), SFileTooLarge);
    if (!Piece(chunk.get(), length)) return false;
    if (hook) hook(Path);
    if (cut) break;
  }
  if (Report) {
    // Looked at again through the descriptor: the file read, whatever its name leads to now.
    struct stat after;
    if (::fstat(file.Get(), &after) != 0) after = st;
    Report->Stamp = MakeFileStamp(after);
    Report->Changed = !system && (after.st_size != st.st_size || after.st_mtim.tv_sec != st.st_mtim.tv_sec ||
                                  after.st_mtim.tv_nsec != st.st_mtim.tv_nsec);
    Report->Cut = cut;
  }
  return true;
}

std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes, TFileStamp* Stamp) {
  std::string bytes;
  TReadReport report;
  ReadFilePieces(
      Path, MaxBytes, &report, [&](std::uint64_t Size) { bytes.reserve(static_cast<std::size_t>(Size)); },
      [&](const char* Bytes, std::size_t Length) {
        bytes.append(Bytes, Length);
        return true;
      });
  if (Stamp) *Stamp = report.Stamp;
  return bytes;
}

bool FileExists(const String& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
