#pragma once
// What SDL's disk audio driver wrote: the program's four sounds found again in the samples the
// device played. The device is opened in the sounds' own format, so the file holds them exactly.
#include <string>
#include <vector>

// The samples of a WAVE resource (after its 44-byte header).
std::string SoundSamples(const char* Name);

// One sound the device started: its name and how many of its samples were played before the
// next one began or it ended.
struct Played {
  std::string Name;
  std::size_t Length;
};

// Splits the device's output into the sounds it started.
std::vector<Played> SplitPlayed(const std::string& Out);
std::vector<std::string> NamesOf(const std::vector<Played>& P);
