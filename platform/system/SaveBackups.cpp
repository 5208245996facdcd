/*
 * Makes and finds backups of a file's old content. MakeBackup opens the target without following a
 * link, checks it is still the file the caller saw, and copies it into a new private file beside
 * it or, failing that, into one in the cache folder, deleting any try that does not finish.
 * BackupsOf looks in the same two folders for names built from the same stems.
 */
#include "system/SaveBackups.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "rtl/Consts.h"
#include "rtl/SysUtils.h"
#include "system/FileDescriptor.h"
#include "system/Fnv1a.h"
#include "system/Paths.h"
#include "system/SameFile.h"
#include "system/SaveLinks.h"
#include "system/SaveNames.h"
#include "system/SaveSteps.h"

namespace save {
namespace {
// Leaves room within the target folder's name limit for the dot, the six random characters and the
// suffix that NewBackupBeside adds.
String BackupStemBeside(const String& Target) {
  return Stem(NameOfPath(Target), FolderOfPath(Target), 1 + kRandom + kBackupSuffix.size());
}

// The hash of the full path tells whose backup it is.
String BackupStemInCache(const String& Target, const String& Cache) {
  const String hash = "." + Fnv1aHex<std::uint32_t>(CanonicalPath(Target));
  // The hash is added after the cut, so a long name loses its own end but never the hash.
  return Stem(NameOfPath(Target), Cache, hash.size() + 1 + kRandom + kBackupSuffix.size()) + hash;
}

// A new file of our own (created exclusively, open to the user alone) from a template that
// ends in "XXXXXX" and the backup suffix; empty when it cannot be made.
String NewBackup(String Path, TFileDescriptor& Out) {
  // mkostemps replaces the six X's just before the suffix, whose length it is told; on failure Out
  // stays invalid and errno tells why.
  Out.Reset(::mkostemps(Path.data(), static_cast<int>(kBackupSuffix.size()), O_CLOEXEC));
  return Out.Valid() ? Path : String();
}

String NewBackupBeside(const String& Target, TFileDescriptor& Out) {
  return NewBackup(InFolder(FolderOfPath(Target), BackupStemBeside(Target) + ".XXXXXX" + String(kBackupSuffix)), Out);
}

String NewBackupInCache(const String& Target, TFileDescriptor& Out) {
  const String folder = BackupFolder();
  // The cache folder and its parents, private to the user.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const String part = folder.substr(0, end);
    struct stat st;
    if (::mkdir(part.c_str(), 0700) != 0 && (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return "";
    if (end == String::npos) break;
  }
  return NewBackup(InFolder(folder, BackupStemInCache(Target, folder) + ".XXXXXX" + String(kBackupSuffix)), Out);
}
}  // namespace

String MakeBackup(const String& Target, const struct stat& Old) {
  // Not waiting: a FIFO swapped in for the file is refused by the check below, not waited on.
  const TFileDescriptor in(::open(Target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in.Valid()) Fail(errno);
  struct stat st;
  if (::fstat(in.Get(), &st) != 0) Fail(errno);
  // A file swapped in since Old was read counts as gone, so the backup never holds another file's
  // content.
  if (!SameFile(st, Old)) Fail(ENOENT);
  int lastError = 0;
  for (int place = 0; place < 2; ++place) {
    TFileDescriptor out;
    const String path = place == 0 ? NewBackupBeside(Target, out) : NewBackupInCache(Target, out);
    if (path.empty()) {
      lastError = errno;
      continue;
    }
    // Leaving this turn by continue destroys the remover, which deletes the unfinished backup.
    TRemover removeBackup(path);
    try {
      CopyContent(in.Get(), out.Get());
      Sync(out.Get());
      SyncFolder(FolderOfPath(path), out.Get());
      Close(out);
    } catch (const SaveFault& f) {
      lastError = f.Error;
      continue;
    }
    removeBackup.Keep();
    return path;
  }
  Fail(SNoBackup(SysErrorMessage(lastError ? lastError : EIO)));
}

}  // namespace save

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

std::vector<String> BackupsOf(const String& Path) {
  using namespace save;
  std::vector<String> found;
  String target;
  try {
    // Backups are named after the file at the end of the link chain; a refused or looping chain
    // gives an empty list, not an error.
    target = FollowLinks(Path);
  } catch (const SaveFault&) {
    return found;
  }
  const String cache = BackupFolder();
  for (const auto& [folder, stem] : {std::pair{FolderOfPath(target), BackupStemBeside(target)},
                                     std::pair{cache, BackupStemInCache(target, cache)}}) {
    ForOurFilesIn(::opendir(folder.c_str()), [&](int, const char* name, const struct stat&) {
      const std::string_view n = name;
      // The prefix must be exactly the stem: for notes.txt, notes.txt.Ab12cd.tw~ matches, while
      // notes.txt.old.Ab12cd.tw~ does not, its prefix being 13 bytes long.
      if (PrefixOfOurName(n, kBackupSuffix) == stem.size() && n.starts_with(stem)) found.push_back(InFolder(folder, name));
    });
  }
  std::sort(found.begin(), found.end());
  return found;
}
