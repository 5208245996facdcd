#include "system/MMSystem.h"

#include <QFile>
#include <QString>

#include "system/SoundPlayer.h"

namespace {
// The resource's bytes, read on the user-interface thread once per name; empty when missing.
std::string WaveResource(const std::string& Name) {
  QFile file(QStringLiteral(":/WAVE/") + QString::fromStdString(Name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}
}  // namespace

BOOL PlaySound(const char* Name, HMODULE Module, DWORD Flags) {
  TSoundPlayer& player = TSoundPlayer::Instance();
  if (!Name) {
    player.Stop();
    return TRUE;
  }
  if ((Flags & SND_RESOURCE) != SND_RESOURCE || !(Flags & SND_ASYNC) || Module) return FALSE;
  // Resource names do not tell upper from lower case.
  std::string key(Name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return player.Play(key, WaveResource) ? TRUE : FALSE;
}
