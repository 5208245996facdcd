/*
 * Resolves symbolic links one hop at a time, applying the protected-links rule to each link before
 * it is read.
 */
#include "system/SaveLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "rtl/Consts.h"
#include "system/Paths.h"
#include "system/SaveSteps.h"

namespace save {
namespace {
void CheckLinkMayBeFollowed(const String& Link, const struct stat& St) {
  if (St.st_uid == ::geteuid()) return;
  struct stat folder;
  if (::stat(FolderOfPath(Link).c_str(), &folder) != 0) Fail(errno);
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != 0) Fail(SForeignLink(Link));
}
}  // namespace

String FollowLinks(String Path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Path;
    CheckLinkMayBeFollowed(Path, st);
    // readlink adds no terminator and may cut the target short, so the buffer takes at least 256
    // bytes and only the n bytes returned are used.
    std::vector<char> buf(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    const ssize_t n = ::readlink(Path.c_str(), buf.data(), buf.size());
    if (n < 0) Fail(errno);
    String target(buf.data(), static_cast<std::size_t>(n));
    // A relative target is read from the link's own folder.
    Path = (!target.empty() && target[0] == '/') ? target : InFolder(FolderOfPath(Path), target);
  }
  Fail(ELOOP);
}

}  // namespace save
