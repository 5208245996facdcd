#pragma once
// The system's sound player (winmm): the program's WAVE resources, played in the background.
#include <cstdint>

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
