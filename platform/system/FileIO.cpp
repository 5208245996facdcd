#include "system/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/Consts.h"

namespace {
// Closes the descriptor on every way out.
struct Descriptor {
  int Fd;
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};
}  // namespace

// The path's bytes go to the system as they are: a name that is not valid in the code page
// (an old Shift-JIS name, a stray 0xFF) opens like any other.
std::string ReadFileBytes(const String& Path, std::uint64_t MaxBytes) {
  auto fail = [&](const String& Message, const String& Reason) {
    throw EFOpenError(SSentence(Message + Reason));
  };
  struct stat st;
  if (::stat(Path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) fail(SFOpenError(Path), SIsAFolder);
    // Devices and pipes never end or block; only plain files hold a document.
    if (!S_ISREG(st.st_mode)) fail(SFOpenError(Path), SNotARegularFile);
  }
  const Descriptor file{::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (file.Fd < 0) fail(SFOpenError(Path), SysErrorMessage(errno));
  if (::fstat(file.Fd, &st) != 0) fail(SFOpenError(Path), SysErrorMessage(errno));
  if (!S_ISREG(st.st_mode)) fail(SFOpenError(Path), S_ISDIR(st.st_mode) ? SIsAFolder : SNotARegularFile);
  if (static_cast<std::uint64_t>(st.st_size) > MaxBytes) fail(SFOpenError(Path), SFileTooLarge);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.Fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(SFReadError(Path), SysErrorMessage(errno));
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > MaxBytes) fail(SFOpenError(Path), SFileTooLarge);
  }
  return bytes;
}

bool FileExists(const String& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
