#pragma once
// The sound device behind PlaySound. Platform-internal.
//
// No key waits for the sound system: the user-interface thread only fetches a WAVE image
// the first time its name is asked for and hands each new sound on. A keeper thread of the
// player's own, the only thread that enters the sound libraries besides SDL's audio thread,
// loads them when it starts (the sound module: SoundDriver), decodes the images, opens the
// output ahead of the first key (Prepare, at start) or when a sound is asked for and none is
// open, and converts the sounds to the output's format. The output is a stream on the
// user's PulseAudio server (or PipeWire's pulse service) where there is one: kept open and
// corked at rest, it costs the server nothing, and a key uncorks it and is heard at once. Else
// an SDL device (another driver, or SDL_AUDIODRIVER naming one), closed again once it has been
// quiet for IdleClose, so that an idle program has no audio thread running. A sound asked for
// while the output is being opened plays as soon as it is open, and so does each one asked for
// before it, in turn, as far apart as they were asked (a device slow to open loses no key). When no output can be opened
// (or the sound module is missing or broken), playing fails quietly, and the next attempt to
// open comes no sooner than RetryInterval later, so a server started later is found. One
// voice: a new sound replaces the one playing and starts from its beginning. The audio thread
// touches no Qt object.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "system/SoundDriver.h"

class TSoundPlayer {
 public:
  // Gives the WAVE image of a name (empty when there is none).
  using TImageSource = std::string (*)(const std::string& Name);

  static constexpr std::chrono::seconds RetryInterval{3};
  // How long the device stays open after the last sound has ended.
  static constexpr std::chrono::milliseconds IdleClose{1000};
  // Sounds asked for while no output is open are kept, up to BacklogSize, and play in turn
  // when it opens; one asked for longer ago than BacklogLimit is dropped (the newest never is).
  static constexpr std::size_t BacklogSize = 8;
  static constexpr std::chrono::milliseconds BacklogLimit{250};
  // Distinct sound names the player keeps ready.
  static constexpr std::size_t MaxSounds = 64;

  static TSoundPlayer& Instance();
  ~TSoundPlayer();

  // Fetches these sounds and opens the output beside the caller, so that the first key is
  // heard as soon as any other.
  void Prepare(const std::vector<std::string>& Names, TImageSource Source);
  // Starts the named sound; false when it cannot be played (no such image, or the last
  // attempt to open a device failed).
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
    std::uint64_t Callbacks = 0;  // buffers the device asked for
    bool DeviceOpen = false;  // an SDL device is open, or the pulse stream is uncorked
    bool Pulse = false;       // the output is the pulse stream
    bool Opening = false;  // an attempt to open is under way or asked for
  };
  TTrace Trace() const;

  // The steps of the keeper's decision to close a quiet device, and the opening of one. A test
  // may hold the keeper at each (set while no keeper runs, that is after Shutdown); a Play at
  // any of them is heard.
  enum class TCloseStep { QuietSeen, SaidClosed, Closing, Opening };
  void SetCloseHook(std::function<void(TCloseStep)> Hook) { FCloseHook = std::move(Hook); }

 private:
  struct TSound;
  TSoundPlayer() = default;
  TSound* Find(const std::string& Name, TImageSource Source);
  void Wake();
  // The keeper thread, and its steps.
  void Keep();
  enum class TWork { Quit, Asked, Look };
  TWork AwaitWork();
  void DropLostOutput();
  void OpenOutput();
  bool OpenPulse();
  bool OpenDevice();
  void DecodeSounds();
  void ConvertSounds();
  void StartWaitingSound();
  void CloseIfQuiet(std::chrono::steady_clock::time_point& QuietSince);
  void CloseDevice();
  void EndKeeping();
  const TSound* FirstDecoded() const;
  void TakeFormat(const TAudioFormat& Format);
  // Whether the device has played all of the sound of this cue (or it asks for silence).
  bool PlayedOut(std::uint64_t Cue) const;
  // On the pulse stream: the sound of this cue, unless it is silence or not ready.
  bool PlayOnPulse(std::uint64_t Cue);
  static void Callback(void* User, std::uint8_t* Stream, int Length);
  // The oldest request after number After up to the cue Latest that is kept and not stale
  // (else Latest), and when it was asked for.
  struct TAsked {
    std::atomic<std::uint64_t> Cue{0};
    std::atomic<std::int64_t> AtNs{0};
  };
  std::uint64_t Backlogged(std::uint64_t Latest, std::uint64_t After, std::int64_t Now, std::int64_t& AskedNs) const;

  // Filled by the user-interface thread; a slot below FSoundCount stays as it is until
  // Shutdown, which ends the keeper and the device first.
  std::array<std::unique_ptr<TSound>, MaxSounds> FSounds;
  std::atomic<std::size_t> FSoundCount{0};
  std::uint64_t FRequested = 0;

  std::thread FKeeper;
  std::mutex FMutex;
  std::condition_variable FWakeUp;
  bool FWakeAsked = false;  // under FMutex
  bool FQuit = false;       // under FMutex

  // Keeper thread only.
  TSoundDriver* FDriver = nullptr;
  std::uint32_t FDevice = 0;
  TAudioFormat FOutput;  // the format the sounds are converted to
  std::chrono::steady_clock::time_point FNextAttempt{};
  std::function<void(TCloseStep)> FCloseHook;

  std::atomic<bool> FOpen{false};
  std::atomic<bool> FFailed{false};
  std::atomic<bool> FOpening{false};
  std::atomic<std::uint64_t> FOpenAttempts{0};
  std::atomic<std::int64_t> FRetryAtNs{0};  // no attempt before this, after a failed one

  // The pulse stream: opened and closed by the keeper, played on by Play's thread.
  mutable std::mutex FPulseMutex;
  std::unique_ptr<TSoundStream> FPulse;  // under FPulseMutex
  std::atomic<bool> FPulseOpen{false};

  // The latest request for the audio thread: its number above the low byte, and in the low
  // byte the slot of its sound plus one, or 0 for silence.
  std::atomic<std::uint64_t> FCue{0};
  std::atomic<std::int64_t> FCueAtNs{0};  // when it was asked for
  // The last requests, each at its number modulo BacklogSize; written by Play's thread only.
  std::array<TAsked, BacklogSize> FAsked;
  // Set before the device starts.
  std::uint8_t FSilence = 0;

  // Audio thread only.
  std::uint64_t FPlaying = 0;
  const TSound* FVoice = nullptr;
  std::size_t FPosition = 0;
  std::int64_t FPlayingAskedNs = 0;    // when the sound playing was asked for
  std::int64_t FPlayingStartedNs = 0;  // and started

  // Written by the audio thread.
  std::atomic<std::uint64_t> FStarted{0};
  std::atomic<std::int64_t> FStartedAtNs{0};
  std::atomic<std::uint64_t> FFinished{0};
  std::atomic<std::uint64_t> FCallbacks{0};
};
