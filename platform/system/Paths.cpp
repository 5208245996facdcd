/*
 * Splits a path at its last slash and joins folder and name back; CanonicalPath resolves only the
 * folder with realpath, then rejoins the unresolved name.
 */
#include "system/Paths.h"

#include <cstdlib>

String FolderOfPath(const String& Path) {
  const std::size_t slash = Path.rfind('/');
  if (slash == String::npos) return ".";
  // For "/a" the slash is at 0, which gives folder "/" rather than "".
  return slash == 0 ? "/" : Path.substr(0, slash);
}

String NameOfPath(const String& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == String::npos ? Path : Path.substr(slash + 1);
}

String InFolder(const String& Folder, const String& Name) {
  return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

String CanonicalPath(const String& Path) {
  char* folder = ::realpath(FolderOfPath(Path).c_str(), nullptr);
  if (!folder) return Path;
  const String path = InFolder(folder, NameOfPath(Path));
  std::free(folder);
  return path;
}
