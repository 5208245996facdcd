#include "system/SoundModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "system/SoundDriver.h"

namespace {
constexpr const char* kModuleName = "typewriter-sound.so";

// The folder of the running program's file, links resolved; empty when it cannot be told.
std::string ProgramFolder() {
  char path[PATH_MAX];
  if (!realpath("/proc/self/exe", path)) return {};
  std::string folder(path);
  const auto slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

TSoundDriver* Load(const std::string& Path) {
  void* module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  TSoundDriver* driver = nullptr;
  if (auto entry = reinterpret_cast<TSoundDriverEntry>(dlsym(module, kSoundDriverEntry)))
    driver = entry(kSoundDriverVersion);
  // The driver's code stays loaded for the rest of the program.
  if (!driver) dlclose(module);
  return driver;
}

TSoundDriver* Find() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  if (TSoundDriver* driver = Load(folder + "/" + kModuleName)) return driver;
  return Load(folder + "/" TYPEWRITER_SOUND_FROM_BIN "/" + kModuleName);
}
}  // namespace

TSoundDriver* SoundDriver() {
  static TSoundDriver* const driver = Find();
  return driver;
}
