/*
 * A temporary file is swept only when it is ours by name and owner, has a single link, is older
 * than the sweep and is free to lock; LockedAsCreated takes that lock at creation, so files of
 * saves at work are passed over.
 */
#include "system/SaveLeftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "system/FileDescriptor.h"
#include "system/SameFile.h"
#include "system/SaveNames.h"
#include "system/SaveMoments.h"

namespace save {
namespace {
bool Before(const struct timespec& A, const struct timespec& B) {
  // Strictly earlier: a file stamped at exactly Start is kept.
  return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}
}  // namespace

void RemoveLeftoversIn(DIR* Folder, const struct timespec& Start) {
  ForOurFilesIn(Folder, [&](int dfd, const char* name, const struct stat& st) {
    const std::string_view n = name;
    if (n.front() != '.' || PrefixOfOurName(n, kTempSuffix) == std::string_view::npos) return;
    if (st.st_nlink != 1 || !Before(st.st_mtim, Start)) return;
    const TFileDescriptor fd(::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Valid()) {
      struct stat held;
      // The lock, held through fd until the lambda ends, is still held when the name is unlinked
      // below; a different file now under the name is left alone.
      if (::fstat(fd.Get(), &held) != 0 || !SameFile(held, st) || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return;
    }
    ::unlinkat(dfd, name, 0);
  });
}

bool LockedAsCreated(int Fd, const String& Name, const std::function<int(struct stat&)>& NameStat) {
  Moment(TSaveMoment::TempCreated, Name);
  struct stat named, held;
  return ::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(Fd, &held) == 0 && NameStat(named) == 0 &&
         SameFile(named, held);
}

void RemoveLeftovers(const String& Folder, const struct timespec& Start) {
  RemoveLeftoversIn(::opendir(Folder.c_str()), Start);
}

}  // namespace save
