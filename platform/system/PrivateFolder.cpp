#include "system/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "rtl/Consts.h"
#include "system/Folders.h"
#include "system/SafeSave.h"

namespace {
[[noreturn]] void Refuse(const String& Folder, const String& Reason) {
  throw EFCreateError(SFolderNotPrivate(Folder, Reason));
}

String FolderAbove(const String& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == String::npos || slash == 0 ? String("/") : Path.substr(0, slash);
}
}  // namespace

TPrivateFolder::TPrivateFolder(String Path) : FPath(std::move(Path)) {
  ForceDirectories(FolderAbove(FPath));
  if (::mkdir(FPath.c_str(), 0700) != 0 && errno != EEXIST)
    throw EFCreateError(SSentence(SFCreateError(FPath) + SysErrorMessage(errno)));
  // Never through a link: one planted here would lead the copies into someone else's folder.
  FFd = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (FFd < 0) {
    const int err = errno;
    struct stat st;
    if (::lstat(FPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) Refuse(FPath, SFolderIsALink);
    if (err == ENOTDIR) Refuse(FPath, SNotAFolder);
    throw EFOpenError(SSentence(SFOpenError(FPath) + SysErrorMessage(err)));
  }
  struct stat st;
  if (::fstat(FFd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(FFd);
    Refuse(FPath, SForeignFolder);
  }
  // Ours but open to others (made by hand, or by a wide umask): closed to them.
  if ((st.st_mode & 077) != 0 && ::fchmod(FFd, 0700) != 0) {
    const int err = errno;
    ::close(FFd);
    throw EFCreateError(SSentence(SFCreateError(FPath) + SysErrorMessage(err)));
  }
}

TPrivateFolder::~TPrivateFolder() {
  if (FFd >= 0) ::close(FFd);
}

std::vector<String> TPrivateFolder::Names() const {
  std::vector<String> names;
  const int fd = ::openat(FFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(FFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

std::optional<std::string> TPrivateFolder::Read(const String& Name, std::uint64_t MaxBytes) const {
  const int fd = ::openat(FFd, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> bytes;
  // Checked on the file opened, not on the name: it cannot be swapped in between.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
      static_cast<std::uint64_t>(st.st_size) <= MaxBytes) {
    bytes.emplace();
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > MaxBytes) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      bytes->append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

void TPrivateFolder::Write(const String& Name, const std::string& Bytes) const {
  // The name must still lead to the folder that was checked.
  struct stat named, held;
  if (::lstat(FPath.c_str(), &named) != 0) throw EFCreateError(SSentence(SFCreateError(FPath) + SysErrorMessage(errno)));
  if (::fstat(FFd, &held) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
    Refuse(FPath, S_ISLNK(named.st_mode) ? SFolderIsALink : SNotAFolder);
  SaveFileAtomically(PathOf(Name), Bytes, true);
}

void TPrivateFolder::Remove(const String& Name) const { ::unlinkat(FFd, Name.c_str(), 0); }
