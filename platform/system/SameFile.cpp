/*
 * NameLeadsTo compares stat of the path with fstat of the descriptor; either call failing gives
 * false.
 */
#include "system/SameFile.h"

#include <sys/stat.h>

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

bool NameLeadsTo(const String& Path, int Fd) {
  struct stat named, held;
  return ::fstat(Fd, &held) == 0 && ::stat(Path.c_str(), &named) == 0 && SameFile(named, held);
}
