#pragma once
// The sweep of temporary files that a killed save left (the save's own files use it): ours by
// name and owner, older than the save that sweeps, and not locked by a save still at work.
#include <dirent.h>

#include <ctime>

#include "rtl/Types.h"

namespace save {

// Removes them from an open folder (closed afterwards), Start being when the sweeping save
// began.
void RemoveLeftoversIn(DIR* Folder, const struct timespec& Start);
void RemoveLeftovers(const String& Folder, const struct timespec& Start);

}  // namespace save
