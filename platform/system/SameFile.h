#pragma once
// Whether two names or descriptors hold one file: the same device and inode.
#include "rtl/Types.h"

struct stat;

bool SameFile(const struct stat& A, const struct stat& B);
// True when Path (links followed) still names the file the descriptor Fd holds: it was not
// removed or replaced since Fd was opened.
bool NameLeadsTo(const String& Path, int Fd);
