#pragma once
// The sound device behind PlaySound, on SDL audio. Platform-internal.
//
// The device is opened at the first sound and kept open, so no later key press waits for
// the sound server. Each WAVE image is decoded once and converted to the device's format
// once. One voice: a new sound replaces the one playing and starts from its beginning.
// When no device can be opened, playing fails quietly and quickly, and the next attempt
// to open comes no sooner than RetryInterval later, so a server started later is found.
// The audio thread sees only the voice, under the device lock; it touches no Qt object.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSoundPlayer {
 public:
  // Gives the WAVE image of a name (empty when there is none).
  using TImageSource = std::string (*)(const std::string& Name);

  static constexpr std::chrono::seconds RetryInterval{3};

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

  // User-interface thread only.
  std::vector<std::unique_ptr<TSound>> FSounds;
  std::uint32_t FDevice = 0;
  // The device's format.
  int FFrequency = 0;
  std::uint16_t FFormat = 0;
  std::uint8_t FChannels = 0;
  bool FAudioInit = false;
  std::chrono::steady_clock::time_point FNextAttempt{};
  std::uint64_t FOpenAttempts = 0;
  std::uint64_t FRequested = 0;

  // The voice, shared with the audio thread under the device lock.
  const TSound* FVoice = nullptr;
  std::size_t FPosition = 0;
  std::uint64_t FVoiceNumber = 0;
  std::uint8_t FSilence = 0;

  // Written by the audio thread.
  std::atomic<std::uint64_t> FStarted{0};
  std::atomic<std::int64_t> FStartedAtNs{0};
  std::atomic<std::uint64_t> FFinished{0};
};
