#pragma once
// A private folder for targets that go through real files: in memory (/dev/shm) where there
// is one, so that flushing to disk costs nothing. It goes when the process ends.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    std::string t = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/typewriter-fuzz.XXXXXX");
    if (!mkdtemp(t.data())) __builtin_trap();
    return t;
  }();
  static const int removed = atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(FuzzFolder(), ignored);
  });
  (void)removed;
  return folder;
}
