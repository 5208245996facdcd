// The writer of a safe save: rename or write in place, with the old content restored on a
// failure. The link rule (SaveLinks), the sweep of leftovers (SaveLeftovers), backups
// (SaveBackups) and the checked steps (SaveSteps) are rooms of their own.
#include "system/SafeSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "rtl/Consts.h"
#include "system/FileDescriptor.h"
#include "system/Paths.h"
#include "system/SameFile.h"
#include "system/SaveBackups.h"
#include "system/SaveLeftovers.h"
#include "system/SaveLinks.h"
#include "system/SaveMoments.h"
#include "system/SaveNames.h"
#include "system/SaveSteps.h"

using namespace save;

namespace {

// The path still names the file the descriptor holds (its folder was not removed or
// replaced meanwhile).
void CheckStillThere(const String& path, int fd) {
  errno = 0;
  if (!NameLeadsTo(path, fd)) Fail(errno ? errno : ENOENT);
}

// Writes the bytes to a temporary file beside the target and renames it over the target.
// Old, when given, is the target's status: the new file takes its permissions, and with a
// descriptor on it (oldFd) also its owner, group and attributes. Where that cannot be done,
// nothing changes and false comes back with the reason in whyNot. Write failures throw; the
// target is untouched then.
bool ReplaceByRename(const String& target, const std::string& bytes, const struct stat* old, int oldFd, int& whyNot,
                     struct stat& written) {
  const String folder = FolderOfPath(target);
  String temp;
  TFileDescriptor fd;
  for (int tries = 0;; ++tries) {
    temp = TempTemplate(target);
    fd.Reset(::mkostemps(temp.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC));
    if (!fd.Valid()) {
      whyNot = errno;
      return false;
    }
    if (LockedAsCreated(fd.Get(), temp, [&](struct stat& St) { return ::lstat(temp.c_str(), &St); })) break;
    if (tries == 100) {
      whyNot = EBUSY;
      return false;
    }
  }
  TRemover removeTemp(temp);
  auto refuse = [&] {
    whyNot = errno;
    return false;
  };
  if (old && oldFd >= 0) {
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd.Get(), old->st_uid, old->st_gid) != 0)
      return refuse();
    if (::fchmod(fd.Get(), old->st_mode & 07777) != 0) return refuse();
    if (!CopyAttributes(oldFd, fd.Get())) return refuse();
  } else if (old) {
    if (::fchmod(fd.Get(), old->st_mode & 0777) != 0) Fail(errno);
  } else {
    // A new file gets the permissions any newly created file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd.Get(), 0666 & ~mask) != 0) Fail(errno);
  }
  WriteAt(fd.Get(), bytes.data(), bytes.size(), 0);
  Sync(fd.Get());
  if (::fstat(fd.Get(), &written) != 0) Fail(errno);
  TFileDescriptor kept(::dup(fd.Get()));
  Close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // A folder that refuses the rename (sticky, busy) leaves writing in place.
    if (errno == EPERM || errno == EACCES || errno == EBUSY || errno == EXDEV) return refuse();
    Fail(errno);
  }
  removeTemp.Keep();
  SyncFolder(folder, kept.Get());
  return true;
}

// Writes over the file itself, after a backup of its old content. On failure the old content
// is put back from the backup, which stays and is named.
void WriteInPlace(const String& target, TFileDescriptor& fd, const struct stat& old, const std::string& bytes,
                  struct stat& written) {
  const String backup = MakeBackup(target, old);
  try {
    CheckStillThere(target, fd.Get());
    WriteAt(fd.Get(), bytes.data(), bytes.size(), 0);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) Fail(errno);
    Sync(fd.Get());
    if (::fstat(fd.Get(), &written) != 0) Fail(errno);
    CheckStillThere(target, fd.Get());
    Close(fd);
  } catch (SaveFault& f) {
    if (fd.Valid()) {
      const TFileDescriptor from(::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      try {
        if (from.Valid()) {
          CopyContent(from.Get(), fd.Get());
          Sync(fd.Get());
        }
      } catch (const SaveFault&) {
        // The backup keeps the old content; the message says where.
      }
    }
    const String why = f.Error ? SysErrorMessage(f.Error) : f.Why;
    f = SaveFault{0, SOldContentKeptIn(why, backup)};
    throw;
  }
  ::unlink(backup.c_str());
}

void RefuseUnlessPlain(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) Fail(SLinkNotWrittenThrough);
  if (S_ISDIR(st.st_mode)) Fail(SIsAFolder);
  if (!S_ISREG(st.st_mode)) Fail(SNotARegularFile);
}

// Opens an existing target for writing (which also proves we may), refusing folders,
// devices and links. Holds nothing when there is no file yet. The name is looked at first
// only so that a device is not opened; what counts is the file opened: without following a
// link and without waiting (a FIFO swapped in meanwhile would block the save for good), its
// status taken from the descriptor.
TFileDescriptor OpenExisting(const String& target, struct stat& st) {
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return TFileDescriptor();
    Fail(errno);
  }
  RefuseUnlessPlain(st);
  Moment(TSaveMoment::OpeningTarget, target);
  TFileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno == ENOENT) return TFileDescriptor();
    if (errno == ELOOP) Fail(SLinkNotWrittenThrough);
    if (errno == EISDIR) Fail(SIsAFolder);
    // A FIFO without a reader, or a socket.
    if (errno == ENXIO || errno == EOPNOTSUPP) Fail(SNotARegularFile);
    Fail(errno);
  }
  if (::fstat(fd.Get(), &st) != 0) Fail(errno);
  RefuseUnlessPlain(st);
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(errno);
  return fd;
}

struct timespec Now() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

TFileStamp SaveFileSafely(const String& Path, const std::string& Bytes) {
  const struct timespec start = Now();
  try {
    const String target = FollowLinks(Path);
    RemoveLeftovers(FolderOfPath(target), start);
    struct stat old, written;
    TFileDescriptor fd = OpenExisting(target, old);
    int whyNot = 0;
    if (!fd.Valid()) {
      if (!ReplaceByRename(target, Bytes, nullptr, -1, whyNot, written)) Fail(whyNot);
      return MakeFileStamp(written);
    }
    // A second link would be cut off by a rename.
    if (old.st_nlink == 1 && ReplaceByRename(target, Bytes, &old, fd.Get(), whyNot, written))
      return MakeFileStamp(written);
    WriteInPlace(target, fd, old, Bytes, written);
    return MakeFileStamp(written);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}

void SaveFileAtomically(const String& Path, const std::string& Bytes, bool Private) {
  const struct timespec start = Now();
  try {
    RemoveLeftovers(FolderOfPath(Path), start);
    // The name itself is replaced, never a file a link there points at.
    struct stat old, written;
    const TFileDescriptor fd = OpenExisting(Path, old);
    int whyNot = 0;
    // Our own file keeps its permissions; who owns it is not ours to keep.
    const struct stat* keep = fd.Valid() ? &old : nullptr;
    if (Private) {
      old.st_mode = S_IFREG | 0600;
      keep = &old;
    }
    if (!ReplaceByRename(Path, Bytes, keep, -1, whyNot, written)) Fail(whyNot);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}

void SaveFileAtomicallyAt(int Folder, const String& Name, const std::string& Bytes, const String& Path) {
  const struct timespec start = Now();
  try {
    TFileDescriptor listed(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (DIR* d = listed.Valid() ? ::fdopendir(listed.Get()) : nullptr) {
      listed.Release();
      RemoveLeftoversIn(d, start);
    }
    // The temporary file's name as mkostemps would make it; there is no such call relative to
    // a folder's descriptor.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const long max = ::fpathconf(Folder, _PC_NAME_MAX);
    const String stem = Stem(Name, max > 0 ? static_cast<std::size_t>(max) : NAME_MAX, 1 + 1 + kRandom + kTempSuffix.size());
    String temp;
    TFileDescriptor fd;
    for (int tries = 0; !fd.Valid(); ++tries) {
      unsigned char random[kRandom];
      if (tries == 100 || ::getentropy(random, sizeof random) != 0) Fail(EEXIST);
      temp = "." + stem + ".";
      for (const unsigned char r : random) temp += kLetters[r % (sizeof kLetters - 1)];
      temp += kTempSuffix;
      fd.Reset(::openat(Folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!fd.Valid() && errno != EEXIST) Fail(errno);
      if (fd.Valid() && !LockedAsCreated(fd.Get(), Path, [&](struct stat& St) {
            return ::fstatat(Folder, temp.c_str(), &St, AT_SYMLINK_NOFOLLOW);
          }))
        fd.Reset();
    }
    struct RemoveAt {
      int Folder;
      const String* Name;
      ~RemoveAt() {
        if (Name) ::unlinkat(Folder, Name->c_str(), 0);
      }
    } removeTemp{Folder, &temp};
    // Open to the user alone whatever the umask made of it.
    if (::fchmod(fd.Get(), 0600) != 0) Fail(errno);
    WriteAt(fd.Get(), Bytes.data(), Bytes.size(), 0);
    Sync(fd.Get());
    Close(fd);
    if (::renameat(Folder, temp.c_str(), Folder, Name.c_str()) != 0) Fail(errno);
    removeTemp.Name = nullptr;
    if (::fsync(Folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EBADF) Fail(errno);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}
