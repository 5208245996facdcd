#include "system/MMSystem.h"

#include <QFile>
#include <QString>

#include <utility>
#include <vector>

#include "system/SoundPlayer.h"

namespace {
// The resource's bytes, read on the user-interface thread once per name; empty when missing.
std::string WaveResource(const std::string& Name) {
  QFile file(QStringLiteral(":/WAVE/") + QString::fromStdString(Name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Resource names do not tell upper from lower case.
std::string ResourceName(const char* Name) {
  std::string key(Name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// The user-interface thread's record of what it asked for.
std::uint64_t gAsked = 0;
std::string gLastAsked;
std::string gHeardAs;
}  // namespace

std::uint64_t SoundsAsked() { return gAsked; }
const std::string& LastSoundAsked() { return gLastAsked; }

THeardAs::THeardAs(std::string Name) : FPrevious(std::exchange(gHeardAs, std::move(Name))) {}
THeardAs::~THeardAs() { gHeardAs = std::move(FPrevious); }

void PrepareSounds(std::initializer_list<const char*> Names) {
  std::vector<std::string> names;
  for (const char* name : Names) names.push_back(ResourceName(name));
  TSoundPlayer::Instance().Prepare(names, WaveResource);
}

BOOL PlaySound(const char* Name, HMODULE Module, DWORD Flags) {
  TSoundPlayer& player = TSoundPlayer::Instance();
  if (!Name) {
    player.Stop();
    return TRUE;
  }
  if ((Flags & SND_RESOURCE) != SND_RESOURCE || !(Flags & SND_ASYNC) || Module) return FALSE;
  const std::string key = ResourceName(Name);
  if (!gHeardAs.empty() && key == gHeardAs) return TRUE;
  ++gAsked;
  gLastAsked = key;
  return player.Play(key, WaveResource) ? TRUE : FALSE;
}
