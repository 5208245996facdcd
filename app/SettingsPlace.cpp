#include "SettingsPlace.h"

#include "DocumentFile.h"
#include "system/FileIO.h"
#include "system/Folders.h"
#include "system/Paths.h"

namespace {
// An installed copy has its desktop entry in the share folder next to its bin folder. Root
// can write /usr/bin, but settings must not end up among the system's programs.
bool IsInstalled(const String& Folder) {
  return FileExists(Folder + "/../share/applications/" + AppId + ".desktop");
}
}  // namespace

String SettingsPathFor(const String& ExeName) {
  const String folder = FolderOfPath(ExeName);
  // In a folder others may write (a copy run from /tmp), another user could put a link in
  // memo.ini's place.
  if (DirectoryWritable(folder) && DirectoryPrivate(folder) && !IsInstalled(folder)) return folder == "/" ? "/memo.ini" : folder + "/memo.ini";
  return UserConfigFolder() + "/morva-typewriter/memo.ini";
}
