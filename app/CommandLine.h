#pragma once
// What the command line asks of the program: start on its files, or only print (usage,
// version, an unknown option) and end.
#include <optional>
#include <vector>

#include "rtl/Types.h"

// Prints to Out (standard output) or Err (standard error) what the command line asks to
// print, and returns the exit status when the program is to end there. Otherwise Files gets
// the file names, as the bytes the system gave.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, std::vector<String>& Files, String& Out,
                                   String& Err);
