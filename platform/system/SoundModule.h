#pragma once
// Finds and loads the sound module (typewriter-sound). Platform-internal.
//
// It is looked for beside the program's file (the build tree) and then at its installed place
// relative to that file (lib/<arch>/typewriter beside bin/), the file's real path read from
// /proc/self/exe: never in the current folder or in a folder the environment names.
class TSoundDriver;

// The module's driver, loaded by the first call (on the sound player's thread); null when the
// module is missing or broken, and then the program types in silence. Later calls give the
// same answer.
TSoundDriver* SoundDriver();
