#pragma once
// The names of a safe save's own files (the save's own files use them). They carry a random
// part of six letters or digits and a suffix of ours: temporary files ".name.XXXXXX.tw-tmp",
// backups "name.XXXXXX.tw~" beside the file and "name.HASH.XXXXXX.tw~" in the cache folder,
// HASH telling which file's backup it is. Names are cut to fit the folder's name limit.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include "rtl/Types.h"

namespace save {

constexpr std::string_view kTempSuffix = ".tw-tmp";
constexpr std::string_view kBackupSuffix = ".tw~";
constexpr std::size_t kRandom = 6;

// The start of a file name that leaves room for Extra more bytes within the name limit of
// Folder (or of a folder whose limit is NameMax), cut between characters of UTF-8.
String Stem(const String& Name, const String& Folder, std::size_t Extra);
String Stem(const String& Name, std::size_t NameMax, std::size_t Extra);

// Where a name made from "Prefix.XXXXXX" + Suffix has its prefix end; npos for a name of
// another shape.
std::size_t PrefixOfOurName(std::string_view Name, std::string_view Suffix);

// The template for mkostemps of a temporary file beside Target.
String TempTemplate(const String& Target);

// Calls Take(folder descriptor, name, status) for the plain files of the user's own in an
// open folder, then closes it.
template <class Take>
void ForOurFilesIn(DIR* Folder, Take take) {
  if (!Folder) return;
  const int dfd = ::dirfd(Folder);
  while (const dirent* e = ::readdir(Folder)) {
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    take(dfd, e->d_name, st);
  }
  ::closedir(Folder);
}

}  // namespace save
