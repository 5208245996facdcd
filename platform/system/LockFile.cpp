#include "system/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/Consts.h"

namespace {
bool NameLeadsTo(const String& Path, int Fd) {
  struct stat named, held;
  return ::stat(Path.c_str(), &named) == 0 && ::fstat(Fd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}
}  // namespace

TLockFile::TLockFile(const String& Folder, const String& Prefix, const String& Suffix) {
  // Between its creation and its lock, another program may take the new file for an ended
  // one's and remove it: then a new one is made.
  for (int tries = 0; tries < 100; ++tries) {
    String path = Folder + "/" + Prefix + "XXXXXX" + Suffix;
    const int fd = ::mkostemps(path.data(), static_cast<int>(Suffix.size()), O_CLOEXEC);
    if (fd < 0) throw EFCreateError(SSentence(SFCreateError(path) + SysErrorMessage(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(path, fd)) {
      FFd = fd;
      FPath = path;
      FToken = path.substr(path.size() - Suffix.size() - 6, 6);
      return;
    }
    ::close(fd);
  }
  throw EFCreateError(SSentence(SFCreateError(Folder) + SysErrorMessage(EBUSY)));
}

TLockFile::~TLockFile() {
  ::unlink(FPath.c_str());
  ::close(FFd);
}

bool LockFileHeld(const String& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Our own descriptor competes with every other one, even one of this process.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

void RemoveEndedLockFile(const String& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  // Held by us while it goes, so no program can take it for its own meanwhile.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(Path, fd)) ::unlink(Path.c_str());
  ::close(fd);
}
