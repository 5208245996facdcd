#include "system/SaveSteps.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <vector>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"

namespace save {

void Fail(int Error) { throw SaveFault{Error, ""}; }
void Fail(const String& Why) { throw SaveFault{0, Why}; }

String CannotCreate(const String& Path, const SaveFault& Fault) {
  return SSentence(SFCreateError(Path) + (Fault.Error ? SysErrorMessage(Fault.Error) : Fault.Why));
}

void WriteAt(int Fd, const char* Bytes, std::size_t Length, off_t At) {
  while (Length > 0) {
    const ssize_t w = ::pwrite(Fd, Bytes, std::min<std::size_t>(Length, 1u << 30), At);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (w == 0) Fail(EIO);
    Bytes += w;
    At += w;
    Length -= static_cast<std::size_t>(w);
  }
}

void Sync(int Fd) {
  if (::fsync(Fd) != 0) Fail(errno);
}

void Close(TFileDescriptor& Fd) {
  if (!Fd.Close()) Fail(errno);
}

void SyncFolder(const String& Folder, int File) {
  TFileDescriptor dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) {
    // By now the file is whole and has its name: the save is done. A folder the user may
    // write but not read (mode 0333) cannot be opened to be synced; its file system is
    // flushed instead, which carries the new name with it.
    ::syncfs(File);
    return;
  }
  // Some file systems cannot flush a folder; there is nothing more to do for them.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) Fail(errno);
  Close(dir);
}

void CopyContent(int From, int To) {
  std::vector<char> chunk(1u << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(From, chunk.data(), chunk.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) break;
    WriteAt(To, chunk.data(), static_cast<std::size_t>(n), at);
    at += n;
  }
  if (::ftruncate(To, at) != 0) Fail(errno);
}

// Extended attributes (ACLs among them) of one file onto another; false if any is refused.
bool CopyAttributes(int from, int to) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  if (size == 0) return true;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    const ssize_t len = ::fgetxattr(from, name, nullptr, 0);
    if (len < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(len) + 1);
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
  }
  return true;
}

TRemover::~TRemover() {
  if (!FPath.empty()) ::unlink(FPath.c_str());
}

}  // namespace save
