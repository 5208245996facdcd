#pragma once
// Backups of a file written in place (the save's own files use it; BackupsOf and BackupFolder
// are declared in SafeSave.h): a new private file beside the target, or in the user's cache
// folder when that is not possible.
#include <sys/stat.h>

#include "rtl/Types.h"

namespace save {

// Copies the old content of Target (whose status was Old: it must still be that file) to a
// new backup and flushes it; gives the backup's path. Fails with SNoBackup when neither place
// takes one.
String MakeBackup(const String& Target, const struct stat& Old);

}  // namespace save
