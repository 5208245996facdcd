#pragma once
// Folders of the file system: whether one can be written, making one, and the user's own
// folder for settings.
#include "rtl/Types.h"

// True when Dir is an existing folder in which this process may create files (the system's
// own check: permissions, read-only mounts and immutable folders all count).
bool DirectoryWritable(const String& Dir);

// True when Dir is a folder of this process's user that no one else may write: no other user
// can put a file or a link into it.
bool DirectoryPrivate(const String& Dir);

// Makes Dir and every missing folder above it, the new ones open to their owner only (as the
// XDG rules ask of settings folders); true when Dir is a folder afterwards.
bool ForceDirectories(const String& Dir);

// The folder for the user's settings: $XDG_CONFIG_HOME when that is an absolute path,
// otherwise ~/.config.
String UserConfigFolder();

// The folder for what the program keeps between runs (recovery copies):
// $XDG_STATE_HOME when that is an absolute path, otherwise ~/.local/state.
String UserStateFolder();
