#pragma once
// The parts of a path, as bytes: no file system is asked except by CanonicalPath.
#include "rtl/Types.h"

// The folder of a path: everything before its last "/", "/" for a file in the root, and "."
// (the current folder) for a bare name.
String FolderOfPath(const String& Path);
// The last part of a path: everything after its last "/".
String NameOfPath(const String& Path);
// Name in Folder, without a doubled "/" for the root.
String InFolder(const String& Folder, const String& Name);

// The file's full path with its folders resolved (the file itself need not exist), so that
// one file gets one name in the program's own folders; Path as it is when its folder is
// missing.
String CanonicalPath(const String& Path);
