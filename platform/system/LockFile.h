#pragma once
// A lock file that tells other copies of the program that this one still runs: a new file,
// held locked (flock) until it is removed. A process that is killed loses its lock with it.
#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "system/FileDescriptor.h"

class TLockFile {
 public:
  // Creates Folder/Prefix + six random letters or digits + Suffix, locked. Raises
  // EFCreateError naming the folder.
  TLockFile(const String& Folder, const String& Prefix, const String& Suffix);
  // Removes the file and lets the lock go.
  ~TLockFile();
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

  // The random part of the name: unique among the lock files in the folder.
  const String& Token() const { return FToken; }

 private:
  String FPath, FToken;
  TFileDescriptor FFd;
};

// True while a process holds the lock file at Path; false for a missing file or one whose
// process has ended.
bool LockFileHeld(const String& Path);
// Removes the lock file at Path when its process has ended.
void RemoveEndedLockFile(const String& Path);
