#pragma once
// The sweep of temporary files that a killed save left (the save's own files use it): ours by
// name and owner, older than the save that sweeps, and not locked by a save still at work.
#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>

#include "rtl/Types.h"

namespace save {

// Removes them from an open folder (closed afterwards), Start being when the sweeping save
// began.
void RemoveLeftoversIn(DIR* Folder, const struct timespec& Start);
void RemoveLeftovers(const String& Folder, const struct timespec& Start);

// A temporary file just created (Fd, named Name) is locked before anything is written to it,
// so that sweeps leave it. A sweep that came between its creation and its lock took it away
// (or holds it to remove it): false, and the caller makes a new one. NameStat gives the
// status of the file's name, not following a link.
bool LockedAsCreated(int Fd, const String& Name, const std::function<int(struct stat&)>& NameStat);

}  // namespace save
