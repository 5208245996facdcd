#pragma once
// Command numbers of menu entries: each living entry has its own, from 1 up.
#include "rtl/Types.h"

// The lowest command not in use, now taken.
Word UniqueCommand();
// Gives a command back once its entry is gone.
void ReleaseCommand(Word Command);
