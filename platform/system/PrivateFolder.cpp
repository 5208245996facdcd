#include "system/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <utility>

#include "rtl/Consts.h"
#include "system/Paths.h"
#include "system/SafeSave.h"

namespace {
const char* const kWritableByOthers = "ほかのユーザーも書き込めるフォルダーです。";

[[noreturn]] void Refuse(const String& Folder, const String& Reason) {
  throw EFCreateError(SFolderNotPrivate(Folder, Reason));
}

// The names of the path's folders in order, "." and empty ones left out.
std::deque<String> PartsOf(const String& Path) {
  std::deque<String> parts;
  std::size_t at = 0;
  while (at <= Path.size()) {
    std::size_t slash = Path.find('/', at);
    if (slash == String::npos) slash = Path.size();
    String part = Path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  return parts;
}

// A folder on the way to the private one: the user's or root's, and no one else may add or
// swap names in it (unless the sticky bit keeps each name to its owner, as in /tmp).
void CheckOnTheWay(int Fd, const String& Shown) {
  struct stat st;
  if (::fstat(Fd, &st) != 0) throw EFOpenError(SSentence(SFOpenError(Shown) + SysErrorMessage(errno)));
  if (st.st_uid != ::geteuid() && st.st_uid != 0) Refuse(Shown, SForeignFolder);
  if ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0) Refuse(Shown, kWritableByOthers);
}
}  // namespace

TPrivateFolder::TPrivateFolder(String Path) : FPath(std::move(Path)) {
  // From the home folder when the path lies in it (how one reaches home is the system's
  // business), otherwise from the root. Every folder from there on is opened without
  // following a link and checked, and the next one opened relative to it: no name can be
  // swapped for a link between a check and its use.
  const char* home = std::getenv("HOME");
  String from = "/";
  std::deque<String> parts;
  if (home && home[0] == '/' && String(home) != "/" && FPath.starts_with(String(home) + "/")) {
    from = home;
    parts = PartsOf(FPath.substr(from.size()));
  } else {
    parts = PartsOf(FPath);
  }
  TFileDescriptor fd(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) throw EFOpenError(SSentence(SFOpenError(from) + SysErrorMessage(errno)));
  CheckOnTheWay(fd.Get(), from);
  String shown = from;
  int links = 0;
  while (!parts.empty()) {
    const String part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    const String here = InFolder(shown, part);
    const auto open = [&] { return ::openat(fd.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); };
    int next = open();
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(fd.Get(), part.c_str(), 0700) != 0 && errno != EEXIST)
        throw EFCreateError(SSentence(SFCreateError(here) + SysErrorMessage(errno)));
      next = open();
    }
    if (next < 0) {
      const int err = errno;
      struct stat st;
      const bool link = ::fstatat(fd.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      // A link on the way that the user or root made (a home folder's ~/.local kept elsewhere)
      // is followed by hand, its target walked and checked the same way. Never the last one: a
      // link there would lead the copies into someone else's folder.
      if (link && !last && (st.st_uid == ::geteuid() || st.st_uid == 0) && ++links <= 40) {
        std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        const ssize_t n = ::readlinkat(fd.Get(), part.c_str(), target.data(), target.size());
        if (n <= 0) throw EFOpenError(SSentence(SFOpenError(here) + SysErrorMessage(n < 0 ? errno : ENOENT)));
        const String to(target.data(), static_cast<std::size_t>(n));
        std::deque<String> more = PartsOf(to);
        parts.insert(parts.begin(), more.begin(), more.end());
        if (to[0] == '/') {
          fd.Reset(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
          shown = "/";
          CheckOnTheWay(fd.Get(), shown);
        }
        continue;
      }
      if (link) Refuse(here, SFolderIsALink);
      if (err == ENOTDIR) Refuse(here, SNotAFolder);
      throw EFOpenError(SSentence(SFOpenError(here) + SysErrorMessage(err)));
    }
    fd.Reset(next);
    shown = here;
    if (!last) CheckOnTheWay(fd.Get(), shown);
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid()) Refuse(FPath, SForeignFolder);
  // Ours but open to others (made by hand, or by a wide umask): closed to them.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.Get(), 0700) != 0)
    throw EFCreateError(SSentence(SFCreateError(FPath) + SysErrorMessage(errno)));
  FFd = std::move(fd);
}

TPrivateFolder::~TPrivateFolder() = default;

std::vector<String> TPrivateFolder::Names() const {
  std::vector<String> names;
  TFileDescriptor fd(::openat(FFd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid()) return names;
  DIR* d = ::fdopendir(fd.Get());
  if (!d) return names;
  fd.Release();
  while (const dirent* e = ::readdir(d)) {
    struct stat st;
    if (::fstatat(FFd.Get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

bool TPrivateFolder::Private(const String& Name) const {
  struct stat st;
  return ::fstatat(FFd.Get(), Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || (st.st_mode & 077) == 0;
}

std::optional<std::string> TPrivateFolder::Read(const String& Name, std::uint64_t MaxBytes) const {
  const TFileDescriptor fd(::openat(FFd.Get(), Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) return std::nullopt;
  struct stat st;
  std::optional<std::string> bytes;
  // Checked on the file opened, not on the name: it cannot be swapped in between.
  if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
      static_cast<std::uint64_t>(st.st_size) <= MaxBytes) {
    bytes.emplace();
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > MaxBytes) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      bytes->append(chunk, static_cast<std::size_t>(n));
    }
  }
  return bytes;
}

void TPrivateFolder::Write(const String& Name, const std::string& Bytes) const {
  SaveFileAtomicallyAt(FFd.Get(), Name, Bytes, PathOf(Name));
}

void TPrivateFolder::Remove(const String& Name) const { ::unlinkat(FFd.Get(), Name.c_str(), 0); }
