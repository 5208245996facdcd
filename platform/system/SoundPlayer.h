#pragma once
// The sound device behind PlaySound, on SDL audio. Platform-internal.
//
// The device is opened at the first sound and kept open, so no later key press waits for
// the sound server. Each WAVE image is decoded once and converted to the device's format
// once. One voice: a new sound replaces the one playing and starts from its beginning.
// When no device can be opened, playing fails quietly and quickly, and the next attempt
// to open comes no sooner than RetryInterval later, so a server started later is found.
// The user-interface thread hands each new sound to the audio thread through one atomic
// cue and never waits for it; the audio thread touches no Qt object.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class TSoundPlayer {
 public:
  // Gives the WAVE image of a name (empty when there is none).
  using TImageSource = std::string (*)(const std::string& Name);

  static constexpr std::chrono::seconds RetryInterval{3};
  // Distinct sound names the player keeps ready.
  static constexpr std::size_t MaxSounds = 64;

  static TSoundPlayer& Instance();
  ~TSoundPlayer();

  // Starts the named sound; false when it cannot be played (no device, no such image).
  bool Play(const std::string& Name, TImageSource Source);
  void Stop();
  // Closes the device and forgets the converted sounds and any failed attempt to open;
  // the next Play starts afresh (and picks up SDL_AUDIODRIVER anew).
  void Shutdown();

  // What happened so far, for measurements and tests.
  struct TTrace {
    std::uint64_t OpenAttempts = 0;
    std::uint64_t Requested = 0;  // sounds started by Play
    std::uint64_t Started = 0;    // the last of them whose first sample reached the device
    std::int64_t StartedAtNs = 0;  // when that was, on the steady clock
    std::uint64_t Finished = 0;   // the last of them that played to its end
  };
  TTrace Trace() const;

 private:
  struct TSound;
  TSoundPlayer() = default;
  bool DeviceReady(const TSound& First);
  TSound* Find(const std::string& Name, TImageSource Source);
  void CloseDevice();
  static void Callback(void* User, std::uint8_t* Stream, int Length);

  // User-interface thread only. A slot is filled before the audio thread can hear of it and
  // stays as it is until the device has been closed.
  std::array<std::unique_ptr<TSound>, MaxSounds> FSounds;
  std::size_t FSoundCount = 0;
  std::uint32_t FDevice = 0;
  // The device's format.
  int FFrequency = 0;
  std::uint16_t FFormat = 0;
  std::uint8_t FChannels = 0;
  bool FAudioInit = false;
  std::chrono::steady_clock::time_point FNextAttempt{};
  std::uint64_t FOpenAttempts = 0;
  std::uint64_t FRequested = 0;

  // The latest request for the audio thread: its number above the low byte, and in the low
  // byte the slot of its sound plus one, or 0 for silence.
  std::atomic<std::uint64_t> FCue{0};
  // Set before the device starts.
  std::uint8_t FSilence = 0;

  // Audio thread only.
  std::uint64_t FPlaying = 0;
  const TSound* FVoice = nullptr;
  std::size_t FPosition = 0;

  // Written by the audio thread.
  std::atomic<std::uint64_t> FStarted{0};
  std::atomic<std::int64_t> FStartedAtNs{0};
  std::atomic<std::uint64_t> FFinished{0};
};
