#pragma once
// Saving a whole file so that a failure at any moment leaves the old file as it was, and is
// always reported. Symbolic links are followed and kept. Every write, flush and close is
// checked, and the data reaches the disk before the old file is given up.
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "system/FileIO.h"
#include "system/Paths.h"
#include "system/SaveBackups.h"
#include "system/SaveMoments.h"

// A user's file. When the target keeps its identity under a rename (a plain file with one
// link, whose owner, group, permissions and extended attributes the new file can take), the
// bytes go to a temporary file in the same folder that then replaces the target. Otherwise
// the old content is first copied to a new private backup (beside it, or in the user's cache
// folder when that is not possible), the file is written in place, and the backup is removed
// once the new content is on disk. Temporary and backup names fit the folder's name limit
// whatever the target's length. A link in a folder that others may write (or a sticky one) is
// followed only when it is the user's own. Temporary files that an earlier, killed save left
// in the folder go. Gives the stamp of the file as written. Raises EFCreateError naming the
// file, and the backup when one is left.
TFileStamp SaveFileSafely(const String& Path, const std::string& Bytes);

// A file of the program's own: always a temporary file renamed over the target, and never
// written through a symbolic link. A private file is open to the user alone (0600) whatever
// the old one was. Raises EFCreateError naming the file.
void SaveFileAtomically(const String& Path, const std::string& Bytes, bool Private = false);

// The same for a file in a folder held open (Folder, a descriptor): created, written, synced
// and renamed relative to it, so that no change of the names above it can lead the file
// elsewhere; always private. Path names the file in the message of EFCreateError.
void SaveFileAtomicallyAt(int Folder, const String& Name, const std::string& Bytes, const String& Path);
