#pragma once
// Backups of a file written in place: a new private file beside the target, or in the user's
// cache folder when that is not possible. MakeBackup is for the save's own files.
#include <sys/stat.h>

#include <vector>

#include "rtl/Types.h"

// Backups of the file at Path that a failed save of ours left (beside it and in the cache
// folder), for telling the user where the old content is.
std::vector<String> BackupsOf(const String& Path);

// Where backups go when the file's own folder cannot take one:
// $XDG_CACHE_HOME/morva-typewriter (or ~/.cache/morva-typewriter).
String BackupFolder();

namespace save {

// Copies the old content of Target (whose status was Old: it must still be that file) to a
// new backup and flushes it; gives the backup's path. Fails with SNoBackup when neither place
// takes one.
String MakeBackup(const String& Target, const struct stat& Old);

}  // namespace save
