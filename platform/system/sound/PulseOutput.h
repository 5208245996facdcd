#pragma once
// A playback stream on a PulseAudio server (or PipeWire's pulse service), for the sound player.
// Part of the sound module (SoundDriver).
//
// The stream is opened once and kept: corked while nothing plays, and then with a long target
// latency, so that a resting program costs the server nothing and wakes nobody; a sound
// uncorks it with a short latency and is heard within a few milliseconds. (SDL's pulse driver
// keeps its stream running while paused, and opening one anew for each pause costs the first
// key its time.) One voice: a new sound flushes what is left of the one before.
//
// A key never waits for the loop's thread: Play leaves the sound in a slot and wakes the loop,
// whose thread (holding its lock, as a client library's calls need) writes it to the stream. A
// sound left there while an older one still waits takes its place.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "system/SoundDriver.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_io_event;

class TPulseOutput final : public TSoundStream {
 public:
  TPulseOutput() = default;
  ~TPulseOutput() override;
  TPulseOutput(const TPulseOutput&) = delete;
  TPulseOutput& operator=(const TPulseOutput&) = delete;

  // Whether a stream can be opened in this SDL audio format.
  static bool Supports(std::uint16_t Format);
  // Connects to the user's server and opens a corked stream in this format (an SDL audio
  // format); false when there is no server or it refuses. Blocks for the round trips.
  bool Open(int Frequency, std::uint16_t Format, int Channels);
  void Close();
  bool IsOpen() const { return FStream != nullptr; }
  // The server or the stream has gone (restarted, killed).
  bool Broken() const override { return FBroken.load(); }

  // Plays these bytes from their start, in place of whatever was playing; from one thread at a
  // time, any. The bytes stay as they are until Close. Tag names the sound for Rested.
  void Play(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag) override;
  void Silence() override;

  // For tests: the loop's lock, held from another thread as a loop thread held up would hold it.
  void LockLoop();
  void UnlockLoop();

  // Uncorked: a sound plays or has just ended.
  bool Sounding() const override;
  // The tag of the last sound played when the stream was corked again.
  std::uint64_t Rested() const override { return FRested.load(); }

 private:
  struct TRequest {
    const std::uint8_t* Bytes;  // null: silence
    std::size_t Length;
    std::uint64_t Tag;
  };
  // Leaves a request in the slot; the loop's thread takes the newest.
  void Ask(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag);
  bool TakeRequest(TRequest& Out);
  bool RequestWaiting() const;
  void Perform(const TRequest& Request);
  void TakeAsked();
  struct TLoopEvents;  // the loop thread's callbacks on the eventfd
  void SetLatency(std::uint64_t Usec);
  void RestLater(std::uint64_t Usec);
  static void Rest(struct pa_mainloop_api*, pa_time_event*, const struct timeval*, void* User);
  static void StateChanged(pa_context*, void* User);
  static void StreamStateChanged(pa_stream*, void* User);

  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  pa_stream* FStream = nullptr;
  pa_time_event* FRestTimer = nullptr;
  pa_io_event* FAskedEvent = nullptr;
  int FAskedFd = -1;  // an eventfd: a request waits
  std::size_t FBytesPerSecond = 0;
  // The slot, written by Play's thread (a sequence lock: odd while being written) and read by the
  // loop's.
  std::atomic<std::uint64_t> FAskedSeq{0};
  std::atomic<const std::uint8_t*> FAskedBytes{nullptr};
  std::atomic<std::size_t> FAskedLength{0};
  std::atomic<std::uint64_t> FAskedTag{0};
  // Under the loop's lock.
  std::uint64_t FTakenSeq = 0;
  bool FCorked = true;
  std::uint64_t FTag = 0;
  std::atomic<bool> FResting{true};
  std::atomic<bool> FBroken{false};
  std::atomic<std::uint64_t> FRested{0};
};
