#pragma once
// A playback stream on a PulseAudio server (or PipeWire's pulse service), for the sound player.
// Platform-internal.
//
// The stream is opened once and kept: corked while nothing plays, and then with a long target
// latency, so that a resting program costs the server nothing and wakes nobody; a sound
// uncorks it with a short latency and is heard within a few milliseconds. (SDL's pulse driver
// keeps its stream running while paused, and opening one anew for each pause costs the first
// key its time.) One voice: a new sound flushes what is left of the one before.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;

class TPulseOutput {
 public:
  TPulseOutput() = default;
  ~TPulseOutput();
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
  bool Broken() const { return FBroken.load(); }

  // Plays these bytes (copied) from their start, in place of whatever was playing; any thread.
  // Tag names the sound for Rested.
  void Play(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag);
  void Silence();

  // Uncorked: a sound plays or has just ended.
  bool Sounding() const;
  // The tag of the last sound played when the stream was corked again.
  std::uint64_t Rested() const { return FRested.load(); }

 private:
  void SetLatency(std::uint64_t Usec);
  void RestLater(std::uint64_t Usec);
  static void Rest(struct pa_mainloop_api*, pa_time_event*, const struct timeval*, void* User);
  static void StateChanged(pa_context*, void* User);
  static void StreamStateChanged(pa_stream*, void* User);

  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  pa_stream* FStream = nullptr;
  pa_time_event* FRestTimer = nullptr;
  std::size_t FBytesPerSecond = 0;
  // Under the loop's lock.
  bool FCorked = true;
  std::uint64_t FTag = 0;
  std::atomic<bool> FResting{true};
  std::atomic<bool> FBroken{false};
  std::atomic<std::uint64_t> FRested{0};
};
