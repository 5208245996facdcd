#include "system/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rtl/Consts.h"

namespace {

// A failed system call; the caller turns it into the message that names the file.
struct SaveFault {
  int Error;
  String Why;  // set instead of Error where no system error describes it
};

[[noreturn]] void Fail(int err) { throw SaveFault{err, ""}; }
[[noreturn]] void Fail(const String& why) { throw SaveFault{0, why}; }

String CannotCreate(const String& path, const SaveFault& f) {
  return SSentence(SFCreateError(path) + (f.Error ? SysErrorMessage(f.Error) : f.Why));
}

// Owns a descriptor; Close() reports what close() says, the destructor only tidies up.
class Fd {
 public:
  explicit Fd(int fd = -1) : FFd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }
  void Reset(int fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }
  void Close() {
    const int fd = FFd;
    FFd = -1;
    // Linux releases the descriptor even when close fails; EINTR is not a lost write.
    if (::close(fd) != 0 && errno != EINTR) Fail(errno);
  }

 private:
  int FFd;
};

// Removes a file on the way out unless told to keep it.
class Remover {
 public:
  explicit Remover(String path) : FPath(std::move(path)) {}
  ~Remover() {
    if (!FPath.empty()) ::unlink(FPath.c_str());
  }
  void Keep() { FPath.clear(); }

 private:
  String FPath;
};

String FolderOfPath(const String& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == String::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

String NameOfPath(const String& path) {
  const std::size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

String InFolder(const String& folder, const String& name) { return folder == "/" ? "/" + name : folder + "/" + name; }

// The file a chain of symbolic links ends at (it need not exist yet).
String FollowLinks(String path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) Fail(errno);
    String target(buf.data(), static_cast<std::size_t>(n));
    path = (!target.empty() && target[0] == '/') ? target : InFolder(FolderOfPath(path), target);
  }
  Fail(ELOOP);
}

void WriteAt(int fd, const char* p, std::size_t n, off_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, std::min<std::size_t>(n, 1u << 30), at);
    if (w < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (w == 0) Fail(EIO);
    p += w;
    at += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Sync(int fd) {
  if (::fsync(fd) != 0) Fail(errno);
}

// A rename or a new name is only on disk once its folder is.
void SyncFolder(const String& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) Fail(errno);
  // Some file systems cannot flush a folder; there is nothing more to do for them.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) Fail(errno);
  dir.Close();
}

// Copies every byte of one descriptor into another from the start, and cuts the rest.
void CopyContent(int from, int to) {
  std::vector<char> chunk(1u << 20);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, chunk.data(), chunk.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) break;
    WriteAt(to, chunk.data(), static_cast<std::size_t>(n), at);
    at += n;
  }
  if (::ftruncate(to, at) != 0) Fail(errno);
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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The path still names the file the descriptor holds (its folder was not removed or
// replaced meanwhile).
void CheckStillThere(const String& path, int fd) {
  struct stat onDisk, held;
  if (::fstat(fd, &held) != 0) Fail(errno);
  if (::stat(path.c_str(), &onDisk) != 0) Fail(errno);
  if (!SameFile(onDisk, held)) Fail(ENOENT);
}

// Writes the bytes to a temporary file beside the target and renames it over the target.
// Old, when given, is the target's status: the new file takes its permissions, and with a
// descriptor on it (oldFd) also its owner, group and attributes. Where that cannot be done,
// nothing changes and false comes back with the reason in whyNot. Write failures throw; the
// target is untouched then.
bool ReplaceByRename(const String& target, const std::string& bytes, const struct stat* old, int oldFd, int& whyNot) {
  const String folder = FolderOfPath(target);
  String temp = InFolder(folder, "." + NameOfPath(target) + ".XXXXXX");
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.Get() < 0) {
    whyNot = errno;
    return false;
  }
  Remover removeTemp(temp);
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
  fd.Close();
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // A folder that refuses the rename (sticky, busy) leaves writing in place.
    if (errno == EPERM || errno == EACCES || errno == EBUSY || errno == EXDEV) return refuse();
    Fail(errno);
  }
  removeTemp.Keep();
  SyncFolder(folder);
  return true;
}

String NewBackupBeside(const String& target, const struct stat& old, Fd& out) {
  const String path = target + "~";
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Get() < 0) return "";
  struct stat st;
  // An earlier "name~" is only reused when it is a plain file of its own.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || SameFile(st, old)) return "";
  if (::fchmod(fd.Get(), old.st_mode & 0600) != 0) return "";
  out.Reset(::dup(fd.Get()));
  return out.Get() < 0 ? "" : path;
}

String NewBackupInCache(const String& target, Fd& out) {
  const String folder = BackupFolder();
  // The cache folder and its parents, private to the user.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const String part = folder.substr(0, end);
    struct stat st;
    if (::mkdir(part.c_str(), 0700) != 0 && (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return "";
    if (end == String::npos) break;
  }
  String path = InFolder(folder, NameOfPath(target) + ".XXXXXX~");
  const int fd = ::mkostemps(path.data(), 1, O_CLOEXEC);
  if (fd < 0) return "";
  out.Reset(fd);
  return path;
}

// Copies the old content to a backup and flushes it; gives the backup's path.
String MakeBackup(const String& target, const struct stat& old) {
  Fd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) Fail(errno);
  int lastError = 0;
  for (int place = 0; place < 2; ++place) {
    Fd out;
    const String path = place == 0 ? NewBackupBeside(target, old, out) : NewBackupInCache(target, out);
    if (path.empty()) {
      lastError = errno;
      continue;
    }
    Remover removeBackup(path);
    try {
      CopyContent(in.Get(), out.Get());
      Sync(out.Get());
      out.Close();
      SyncFolder(FolderOfPath(path));
    } catch (const SaveFault& f) {
      lastError = f.Error;
      continue;
    }
    removeBackup.Keep();
    return path;
  }
  Fail(SNoBackup(SysErrorMessage(lastError ? lastError : EIO)));
}

// Writes over the file itself, after a backup of its old content. On failure the old content
// is put back from the backup, which stays and is named.
void WriteInPlace(const String& target, Fd& fd, const struct stat& old, const std::string& bytes) {
  const String backup = MakeBackup(target, old);
  try {
    CheckStillThere(target, fd.Get());
    WriteAt(fd.Get(), bytes.data(), bytes.size(), 0);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) Fail(errno);
    Sync(fd.Get());
    CheckStillThere(target, fd.Get());
    fd.Close();
  } catch (SaveFault& f) {
    if (fd.Get() >= 0) {
      Fd from(::open(backup.c_str(), O_RDONLY | O_CLOEXEC));
      try {
        if (from.Get() >= 0) {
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

// Opens an existing target for writing (which also proves we may), refusing folders and
// devices. Gives -1 with the status zeroed when there is no file yet.
int OpenExisting(const String& target, struct stat& st) {
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return -1;
    Fail(errno);
  }
  if (S_ISDIR(st.st_mode)) Fail(SIsAFolder);
  if (!S_ISREG(st.st_mode)) Fail(SNotARegularFile);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) Fail(errno);
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(err);
  }
  return fd;
}

}  // namespace

String BackupFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  String base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    base = String(home && home[0] == '/' ? home : "/tmp") + "/.cache";
  }
  return base + "/morva-typewriter";
}

void SaveFileSafely(const String& Path, const std::string& Bytes) {
  try {
    const String target = FollowLinks(Path);
    struct stat old;
    Fd fd(OpenExisting(target, old));
    int whyNot = 0;
    if (fd.Get() < 0) {
      if (!ReplaceByRename(target, Bytes, nullptr, -1, whyNot)) Fail(whyNot);
      return;
    }
    // A second link would be cut off by a rename.
    if (old.st_nlink == 1 && ReplaceByRename(target, Bytes, &old, fd.Get(), whyNot)) return;
    WriteInPlace(target, fd, old, Bytes);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}

void SaveFileAtomically(const String& Path, const std::string& Bytes) {
  try {
    const String target = FollowLinks(Path);
    struct stat old;
    Fd fd(OpenExisting(target, old));
    int whyNot = 0;
    // Our own file keeps its permissions; who owns it is not ours to keep.
    if (!ReplaceByRename(target, Bytes, fd.Get() >= 0 ? &old : nullptr, -1, whyNot)) Fail(whyNot);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}
