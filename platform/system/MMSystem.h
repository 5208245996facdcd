#pragma once
// The system's sound player (winmm): the program's WAVE resources, played in the background.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "rtl/Types.h"

using DWORD = std::uint32_t;
struct TModule;
using HMODULE = TModule*;

constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_RESOURCE = 0x00040004;

// With SND_RESOURCE and no module: starts the program's "WAVE" resource Name and returns at
// once; a sound still playing stops, so at most one plays. Only asynchronous playing is
// offered. A null Name stops the sound. FALSE when there is no such resource or no sound
// device could be opened; the caller types on either way.
BOOL PlaySound(const char* Name, HMODULE Module, DWORD Flags);

// Fetches these WAVE resources and opens the sound device beside the caller (on the player's
// own thread), so that the first PlaySound is heard as soon as any later one.
void PrepareSounds(std::initializer_list<const char*> Names);

// How many sounds were asked for so far, and the name of the last one: what a key being
// handled was heard with.
std::uint64_t SoundsAsked();
const std::string& LastSoundAsked();

// While one lives, PlaySound of this name starts nothing: the key being handled was heard with
// it already (an input method handed back a key that was taken to be its own). Another sound
// replaces it, so a late answer corrects the sound and never doubles it.
class THeardAs {
 public:
  explicit THeardAs(std::string Name);
  ~THeardAs();
  THeardAs(const THeardAs&) = delete;
  THeardAs& operator=(const THeardAs&) = delete;

 private:
  std::string FPrevious;
};
