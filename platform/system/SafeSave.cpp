#include "system/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

// Our own files carry a random part of six letters or digits and a suffix of ours:
// temporary files ".name.XXXXXX.tw-tmp", backups "name.XXXXXX.tw~" beside the file and
// "name.HASH.XXXXXX.tw~" in the cache folder, HASH telling which file's backup it is.
constexpr std::string_view kTempSuffix = ".tw-tmp";
constexpr std::string_view kBackupSuffix = ".tw~";
constexpr std::size_t kRandom = 6;

std::size_t NameMax(const String& folder) {
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : NAME_MAX;
}

// The start of a file name that leaves room for Extra more bytes within the folder's name
// limit, cut between characters of UTF-8.
String Stem(const String& name, const String& folder, std::size_t extra) {
  const std::size_t max = NameMax(folder);
  std::size_t n = max > extra ? max - extra : 0;
  if (name.size() <= n) return name;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

// Where a name made by mkostemps from "Prefix.XXXXXX" + Suffix has its prefix end; npos for
// a name of another shape.
std::size_t PrefixOfOurName(std::string_view name, std::string_view suffix) {
  if (name.size() < 1 + kRandom + suffix.size() || !name.ends_with(suffix)) return std::string_view::npos;
  const std::size_t random = name.size() - suffix.size() - kRandom;
  if (name[random - 1] != '.') return std::string_view::npos;
  for (std::size_t i = random; i < random + kRandom; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::string_view::npos;
  }
  return random - 1;
}

String TempTemplate(const String& target) {
  const String folder = FolderOfPath(target);
  const std::size_t extra = 1 + 1 + kRandom + kTempSuffix.size();
  return InFolder(folder, "." + Stem(NameOfPath(target), folder, extra) + ".XXXXXX" + String(kTempSuffix));
}

String BackupStemBeside(const String& target) {
  return Stem(NameOfPath(target), FolderOfPath(target), 1 + kRandom + kBackupSuffix.size());
}

String BackupStemInCache(const String& target, const String& cache) {
  // FNV-1a of the full path.
  std::uint32_t hash = 2166136261u;
  for (const char c : CanonicalPath(target)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char hex[10];
  std::snprintf(hex, sizeof hex, ".%08x", static_cast<unsigned>(hash));
  return Stem(NameOfPath(target), cache, 9 + 1 + kRandom + kBackupSuffix.size()) + hex;
}

// Our own files in the open folder whose names the predicate takes, with their status.
template <class Take>
void ForOurFilesIn(DIR* d, Take take) {
  if (!d) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    take(dfd, e->d_name, st);
  }
  ::closedir(d);
}

template <class Take>
void ForOurFiles(const String& folder, Take take) {
  ForOurFilesIn(::opendir(folder.c_str()), take);
}

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Temporary files of ours that a killed save left in the folder: older than the save that
// started at Start, ours by name and owner, and not locked by a save still at work.
void RemoveLeftoversIn(DIR* folder, const struct timespec& start) {
  ForOurFilesIn(folder, [&](int dfd, const char* name, const struct stat& st) {
    const std::string_view n = name;
    if (n.front() != '.' || PrefixOfOurName(n, kTempSuffix) == std::string_view::npos) return;
    if (st.st_nlink != 1 || !Before(st.st_mtim, start)) return;
    const int fd = ::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat held;
      const bool free = ::fstat(fd, &held) == 0 && SameFile(held, st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
      if (!free) return;
    }
    ::unlinkat(dfd, name, 0);
  });
}

void RemoveLeftovers(const String& folder, const struct timespec& start) {
  RemoveLeftoversIn(::opendir(folder.c_str()), start);
}

// The kernel's rule for protected links, kept here because links are resolved here (the
// kernel never sees them followed): in a folder that others may write, or a sticky one, only
// the user's own links are followed, so no one can point a save at another file.
void CheckLinkMayBeFollowed(const String& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return;
  struct stat folder;
  if (::stat(FolderOfPath(link).c_str(), &folder) != 0) Fail(errno);
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != 0) Fail(SForeignLink(link));
}

// The file a chain of symbolic links ends at (it need not exist yet).
String FollowLinks(String path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    CheckLinkMayBeFollowed(path, st);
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

// A rename or a new name is only on disk once its folder is. File is a descriptor on the
// file just named there.
void SyncFolder(const String& folder, int file) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    // By now the file is whole and has its name: the save is done. A folder the user may
    // write but not read (mode 0333) cannot be opened to be synced; its file system is
    // flushed instead, which carries the new name with it.
    ::syncfs(file);
    return;
  }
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
bool ReplaceByRename(const String& target, const std::string& bytes, const struct stat* old, int oldFd, int& whyNot,
                     struct stat& written) {
  const String folder = FolderOfPath(target);
  String temp = TempTemplate(target);
  Fd fd(::mkostemps(temp.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC));
  if (fd.Get() < 0) {
    whyNot = errno;
    return false;
  }
  Remover removeTemp(temp);
  // Tells a later save's clean-up that this file is at work.
  ::flock(fd.Get(), LOCK_EX | LOCK_NB);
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
  Fd kept(::dup(fd.Get()));
  fd.Close();
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // A folder that refuses the rename (sticky, busy) leaves writing in place.
    if (errno == EPERM || errno == EACCES || errno == EBUSY || errno == EXDEV) return refuse();
    Fail(errno);
  }
  removeTemp.Keep();
  SyncFolder(folder, kept.Get());
  return true;
}

// A new file of our own (created exclusively, open to the user alone) from a template that
// ends in "XXXXXX" and the backup suffix.
String NewBackup(String path, Fd& out) {
  const int fd = ::mkostemps(path.data(), static_cast<int>(kBackupSuffix.size()), O_CLOEXEC);
  if (fd < 0) return "";
  out.Reset(fd);
  return path;
}

String NewBackupBeside(const String& target, Fd& out) {
  return NewBackup(InFolder(FolderOfPath(target), BackupStemBeside(target) + ".XXXXXX" + String(kBackupSuffix)), out);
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
  return NewBackup(InFolder(folder, BackupStemInCache(target, folder) + ".XXXXXX" + String(kBackupSuffix)), out);
}

// Copies the old content to a backup and flushes it; gives the backup's path.
String MakeBackup(const String& target, const struct stat& old) {
  Fd in(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.Get() < 0) Fail(errno);
  struct stat st;
  if (::fstat(in.Get(), &st) != 0) Fail(errno);
  if (!SameFile(st, old)) Fail(ENOENT);
  int lastError = 0;
  for (int place = 0; place < 2; ++place) {
    Fd out;
    const String path = place == 0 ? NewBackupBeside(target, out) : NewBackupInCache(target, out);
    if (path.empty()) {
      lastError = errno;
      continue;
    }
    Remover removeBackup(path);
    try {
      CopyContent(in.Get(), out.Get());
      Sync(out.Get());
      SyncFolder(FolderOfPath(path), out.Get());
      out.Close();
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
void WriteInPlace(const String& target, Fd& fd, const struct stat& old, const std::string& bytes, struct stat& written) {
  const String backup = MakeBackup(target, old);
  try {
    CheckStillThere(target, fd.Get());
    WriteAt(fd.Get(), bytes.data(), bytes.size(), 0);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) Fail(errno);
    Sync(fd.Get());
    if (::fstat(fd.Get(), &written) != 0) Fail(errno);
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

// Opens an existing target for writing (which also proves we may), refusing folders,
// devices and links. Gives -1 when there is no file yet.
int OpenExisting(const String& target, struct stat& st) {
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return -1;
    Fail(errno);
  }
  if (S_ISLNK(st.st_mode)) Fail(SLinkNotWrittenThrough);
  if (S_ISDIR(st.st_mode)) Fail(SIsAFolder);
  if (!S_ISREG(st.st_mode)) Fail(SNotARegularFile);
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail(errno);
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(err);
  }
  return fd;
}

}  // namespace

String CanonicalPath(const String& Path) {
  char* folder = ::realpath(FolderOfPath(Path).c_str(), nullptr);
  if (!folder) return Path;
  const String path = InFolder(folder, NameOfPath(Path));
  std::free(folder);
  return path;
}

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

TFileStamp SaveFileSafely(const String& Path, const std::string& Bytes) {
  struct timespec start;
  ::clock_gettime(CLOCK_REALTIME, &start);
  try {
    const String target = FollowLinks(Path);
    RemoveLeftovers(FolderOfPath(target), start);
    struct stat old, written;
    Fd fd(OpenExisting(target, old));
    int whyNot = 0;
    if (fd.Get() < 0) {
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
  struct timespec start;
  ::clock_gettime(CLOCK_REALTIME, &start);
  try {
    RemoveLeftovers(FolderOfPath(Path), start);
    // The name itself is replaced, never a file a link there points at.
    struct stat old, written;
    Fd fd(OpenExisting(Path, old));
    int whyNot = 0;
    // Our own file keeps its permissions; who owns it is not ours to keep.
    const struct stat* keep = fd.Get() >= 0 ? &old : nullptr;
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
  struct timespec start;
  ::clock_gettime(CLOCK_REALTIME, &start);
  try {
    const int listed = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed >= 0) RemoveLeftoversIn(::fdopendir(listed), start);
    // The temporary file's name as mkostemps would make it; there is no such call relative to
    // a folder's descriptor.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const long max = ::fpathconf(Folder, _PC_NAME_MAX);
    const std::size_t extra = 1 + 1 + kRandom + kTempSuffix.size();
    const std::size_t room = max > static_cast<long>(extra) ? static_cast<std::size_t>(max) - extra : 0;
    const String stem = Name.substr(0, std::min(Name.size(), room));
    String temp;
    Fd fd;
    for (int tries = 0; fd.Get() < 0; ++tries) {
      unsigned char random[kRandom];
      if (tries == 100 || ::getentropy(random, sizeof random) != 0) Fail(EEXIST);
      temp = "." + stem + ".";
      for (const unsigned char r : random) temp += kLetters[r % (sizeof kLetters - 1)];
      temp += kTempSuffix;
      fd.Reset(::openat(Folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd.Get() < 0 && errno != EEXIST) Fail(errno);
    }
    struct RemoveAt {
      int Folder;
      const String* Name;
      ~RemoveAt() {
        if (Name) ::unlinkat(Folder, Name->c_str(), 0);
      }
    } removeTemp{Folder, &temp};
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    // Open to the user alone whatever the umask made of it.
    if (::fchmod(fd.Get(), 0600) != 0) Fail(errno);
    WriteAt(fd.Get(), Bytes.data(), Bytes.size(), 0);
    Sync(fd.Get());
    fd.Close();
    if (::renameat(Folder, temp.c_str(), Folder, Name.c_str()) != 0) Fail(errno);
    removeTemp.Name = nullptr;
    if (::fsync(Folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EBADF) Fail(errno);
  } catch (const SaveFault& f) {
    throw EFCreateError(CannotCreate(Path, f));
  }
}

std::vector<String> BackupsOf(const String& Path) {
  std::vector<String> found;
  String target;
  try {
    target = FollowLinks(Path);
  } catch (const SaveFault&) {
    return found;
  }
  const String cache = BackupFolder();
  for (const auto& place : {std::pair{FolderOfPath(target), BackupStemBeside(target)},
                            std::pair{cache, BackupStemInCache(target, cache)}}) {
    const String& folder = place.first;
    const String& stem = place.second;
    ForOurFiles(folder, [&](int, const char* name, const struct stat&) {
      const std::string_view n = name;
      if (PrefixOfOurName(n, kBackupSuffix) == stem.size() && n.starts_with(stem)) found.push_back(InFolder(folder, name));
    });
  }
  std::sort(found.begin(), found.end());
  return found;
}
