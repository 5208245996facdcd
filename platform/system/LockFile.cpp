#include "system/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/Consts.h"
#include "system/SameFile.h"

TLockFile::TLockFile(const String& Folder, const String& Prefix, const String& Suffix) {
  // Between its creation and its lock, another program may take the new file for an ended
  // one's and remove it: then a new one is made.
  for (int tries = 0; tries < 100; ++tries) {
    String path = Folder + "/" + Prefix + "XXXXXX" + Suffix;
    TFileDescriptor fd(::mkostemps(path.data(), static_cast<int>(Suffix.size()), O_CLOEXEC));
    if (!fd.Valid()) throw EFCreateError(SSentence(SFCreateError(path) + SysErrorMessage(errno)));
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(path, fd.Get())) {
      FFd = std::move(fd);
      FPath = path;
      FToken = path.substr(path.size() - Suffix.size() - 6, 6);
      return;
    }
  }
  throw EFCreateError(SSentence(SFCreateError(Folder) + SysErrorMessage(EBUSY)));
}

TLockFile::~TLockFile() { ::unlink(FPath.c_str()); }

bool LockFileHeld(const String& Path) {
  const TFileDescriptor fd(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return false;
  // Our own descriptor competes with every other one, even one of this process.
  return ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void RemoveEndedLockFile(const String& Path) {
  const TFileDescriptor fd(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return;
  // Held by us while it goes, so no program can take it for its own meanwhile.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && NameLeadsTo(Path, fd.Get())) ::unlink(Path.c_str());
}
