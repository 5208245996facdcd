/*
 * Recovers which sounds an audio device played by searching its raw output for the samples of four
 * WAVE resources. SplitPlayed scans the output byte by byte. Where the first 24 bytes of a sound
 * match, it follows that sound for as long as the output agrees and no sound's start appears,
 * records the length, and resumes after it. Bytes that begin no sound are skipped.
 */
#include "PlayedSounds.h"

#include <QFile>

namespace {
const char* const kNames[] = {"RETURN", "SPACE", "CHIME", "TAP"};
}

std::string SoundSamples(const char* Name) {
  QFile f(QStringLiteral(":/WAVE/") + Name);
  // A resource that cannot be opened gives an empty string, which never matches in SplitPlayed.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString().substr(44);
}

// A sound starts where its first samples appear (they are distinct for the four sounds) and
// lasts as long as the output follows it.
std::vector<Played> SplitPlayed(const std::string& Out) {
  // Fewer than 24 bytes left at the end of the output never equal a full 24-byte prefix.
  constexpr std::size_t kPrefix = 24;
  std::vector<std::pair<std::string, std::string>> sounds;
  for (const char* n : kNames) sounds.emplace_back(n, SoundSamples(n));
  std::vector<Played> played;
  std::size_t i = 0;
  while (i < Out.size()) {
    const std::pair<std::string, std::string>* found = nullptr;
    for (const auto& s : sounds)
      if (Out.compare(i, kPrefix, s.second, 0, kPrefix) == 0) found = &s;
    if (!found) {
      ++i;
      continue;
    }
    std::size_t n = kPrefix;
    // Length counts bytes. The run stops at the sound's end, the output's end, the first differing
    // byte, or where any prefix begins; 1000 agreeing bytes followed by a CHIME prefix give Length
    // 1000.
    while (i + n < Out.size() && n < found->second.size() && Out[i + n] == found->second[n]) {
      bool next = false;
      for (const auto& s : sounds) next = next || Out.compare(i + n, kPrefix, s.second, 0, kPrefix) == 0;
      if (next) break;
      ++n;
    }
    played.push_back({found->first, n});
    i += n;
  }
  return played;
}

// The names alone, in playing order, for comparing sequences.
std::vector<std::string> NamesOf(const std::vector<Played>& P) {
  std::vector<std::string> v;
  for (const Played& p : P) v.push_back(p.Name);
  return v;
}
