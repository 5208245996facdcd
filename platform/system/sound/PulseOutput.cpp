#include "system/sound/PulseOutput.h"

#include <SDL_audio.h>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace {
// While sounding: the server mixes a new sound within about this long.
constexpr std::uint64_t kShortLatencyUsec = 10'000;
// At rest: as long as the server allows, so that the stream asks nothing of it.
constexpr std::uint64_t kRestLatencyUsec = 2'000'000;
// A sound's stream is corked this long after its last byte is due.
constexpr std::uint64_t kRestAfterUsec = 300'000;

bool SampleFormat(std::uint16_t Format, pa_sample_format_t& Out) {
  switch (Format) {
    case AUDIO_U8: Out = PA_SAMPLE_U8; return true;
    case AUDIO_S16LSB: Out = PA_SAMPLE_S16LE; return true;
    case AUDIO_S16MSB: Out = PA_SAMPLE_S16BE; return true;
    case AUDIO_S32LSB: Out = PA_SAMPLE_S32LE; return true;
    case AUDIO_F32LSB: Out = PA_SAMPLE_FLOAT32LE; return true;
    default: return false;
  }
}

bool ContextEnded(pa_context_state_t State) {
  return State == PA_CONTEXT_FAILED || State == PA_CONTEXT_TERMINATED;
}
bool StreamEnded(pa_stream_state_t State) { return State == PA_STREAM_FAILED || State == PA_STREAM_TERMINATED; }
}  // namespace

struct TPulseOutput::TLoopEvents {
  static void Asked(pa_mainloop_api*, pa_io_event*, int Fd, pa_io_event_flags_t, void* User) {
    std::uint64_t count;
    if (read(Fd, &count, sizeof count) < 0) {
      // Nothing to read: another wake-up took it.
    }
    static_cast<TPulseOutput*>(User)->TakeAsked();
  }
};

TPulseOutput::~TPulseOutput() { Close(); }

bool TPulseOutput::Supports(std::uint16_t Format) {
  pa_sample_format_t f;
  return SampleFormat(Format, f);
}

bool TPulseOutput::Open(int Frequency, std::uint16_t Format, int Channels) {
  pa_sample_spec spec{};
  if (!SampleFormat(Format, spec.format)) return false;
  spec.rate = static_cast<std::uint32_t>(Frequency);
  spec.channels = static_cast<std::uint8_t>(Channels);
  if (!pa_sample_spec_valid(&spec)) return false;
  FBytesPerSecond = pa_bytes_per_second(&spec);
  FBroken.store(false);
  FAskedFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FAskedFd < 0) return false;
  FLoop = pa_threaded_mainloop_new();
  if (!FLoop || pa_threaded_mainloop_start(FLoop) < 0) {
    Close();
    return false;
  }
  pa_threaded_mainloop_lock(FLoop);
  FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Morva TypeWriter");
  bool ok = FContext != nullptr;
  if (ok) {
    pa_context_set_state_callback(FContext, &TPulseOutput::StateChanged, this);
    // No server is started for the editor: without one, SDL's other drivers are tried.
    ok = pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  }
  while (ok && pa_context_get_state(FContext) != PA_CONTEXT_READY) {
    if (ContextEnded(pa_context_get_state(FContext))) ok = false;
    else pa_threaded_mainloop_wait(FLoop);
  }
  if (ok) {
    FStream = pa_stream_new(FContext, "typing", &spec, nullptr);
    ok = FStream != nullptr;
  }
  if (ok) {
    pa_stream_set_state_callback(FStream, &TPulseOutput::StreamStateChanged, this);
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kRestLatencyUsec, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    ok = pa_stream_connect_playback(FStream, nullptr, &attr, flags, nullptr, nullptr) >= 0;
  }
  while (ok && pa_stream_get_state(FStream) != PA_STREAM_READY) {
    if (StreamEnded(pa_stream_get_state(FStream))) ok = false;
    else pa_threaded_mainloop_wait(FLoop);
  }
  FCorked = true;
  if (ok) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
    FAskedEvent = api->io_new(api, FAskedFd, PA_IO_EVENT_INPUT, &TLoopEvents::Asked, this);
    ok = FAskedEvent != nullptr;
  }
  pa_threaded_mainloop_unlock(FLoop);
  if (!ok) Close();
  return ok;
}

void TPulseOutput::Close() {
  if (!FLoop) {
    if (FAskedFd >= 0) close(FAskedFd);
    FAskedFd = -1;
    return;
  }
  pa_threaded_mainloop_lock(FLoop);
  if (FRestTimer) pa_threaded_mainloop_get_api(FLoop)->time_free(FRestTimer);
  FRestTimer = nullptr;
  if (FAskedEvent) pa_threaded_mainloop_get_api(FLoop)->io_free(FAskedEvent);
  FAskedEvent = nullptr;
  if (FStream) {
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
  }
  FStream = nullptr;
  if (FContext) {
    pa_context_set_state_callback(FContext, nullptr, nullptr);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
  }
  FContext = nullptr;
  pa_threaded_mainloop_unlock(FLoop);
  pa_threaded_mainloop_stop(FLoop);
  pa_threaded_mainloop_free(FLoop);
  FLoop = nullptr;
  close(FAskedFd);
  FAskedFd = -1;
}

void TPulseOutput::Play(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag) {
  if (!FStream || !Bytes || FBroken.load()) return;
  // Sounding from now on, though the loop's thread has yet to start it.
  FResting.store(false);
  Ask(Bytes, Length, Tag);
}

void TPulseOutput::Silence() {
  if (FStream) Ask(nullptr, 0, 0);
}

void TPulseOutput::LockLoop() { pa_threaded_mainloop_lock(FLoop); }
void TPulseOutput::UnlockLoop() { pa_threaded_mainloop_unlock(FLoop); }

void TPulseOutput::Ask(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag) {
  const std::uint64_t seq = FAskedSeq.load(std::memory_order_relaxed);
  FAskedSeq.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  FAskedBytes.store(Bytes, std::memory_order_relaxed);
  FAskedLength.store(Length, std::memory_order_relaxed);
  FAskedTag.store(Tag, std::memory_order_relaxed);
  FAskedSeq.store(seq + 2, std::memory_order_release);
  const std::uint64_t one = 1;
  if (write(FAskedFd, &one, sizeof one) < 0) {
    // The counter is full of wake-ups already: the loop is woken.
  }
}

bool TPulseOutput::RequestWaiting() const { return FAskedSeq.load(std::memory_order_acquire) != FTakenSeq; }

// On the loop's thread. A request caught while being written is left: its writer wakes the loop
// again once it is whole, and never waits for the loop.
bool TPulseOutput::TakeRequest(TRequest& Out) {
  const std::uint64_t before = FAskedSeq.load(std::memory_order_acquire);
  if (before == FTakenSeq || (before & 1)) return false;
  Out.Bytes = FAskedBytes.load(std::memory_order_relaxed);
  Out.Length = FAskedLength.load(std::memory_order_relaxed);
  Out.Tag = FAskedTag.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (FAskedSeq.load(std::memory_order_relaxed) != before) return false;
  FTakenSeq = before;
  return true;
}

void TPulseOutput::TakeAsked() {
  TRequest r;
  if (FStream && !FBroken.load() && TakeRequest(r)) Perform(r);
}

// On the loop's thread, its lock held.
void TPulseOutput::Perform(const TRequest& Request) {
  if (Request.Bytes && FCorked) SetLatency(kShortLatencyUsec);
  // In this order on the wire: the short latency, the old sound gone, the new one, then run.
  pa_operation* flushed = pa_stream_flush(FStream, nullptr, nullptr);
  if (flushed) pa_operation_unref(flushed);
  if (!Request.Bytes) {
    // The stream rests as after a sound.
    if (!FCorked) RestLater(kRestAfterUsec);
    return;
  }
  // Copied by the library (no free callback).
  pa_stream_write(FStream, Request.Bytes, Request.Length, nullptr, 0, PA_SEEK_RELATIVE);
  if (FCorked) {
    pa_operation* run = pa_stream_cork(FStream, 0, nullptr, nullptr);
    if (run) pa_operation_unref(run);
    FCorked = false;
  }
  FTag = Request.Tag;
  RestLater(Request.Length * 1'000'000ull / (FBytesPerSecond ? FBytesPerSecond : 1) + kRestAfterUsec);
}

bool TPulseOutput::Sounding() const { return !FResting.load(); }

void TPulseOutput::SetLatency(std::uint64_t Usec) {
  pa_buffer_attr attr{};
  attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(Usec, pa_stream_get_sample_spec(FStream)));
  pa_operation* set = pa_stream_set_buffer_attr(FStream, &attr, nullptr, nullptr);
  if (set) pa_operation_unref(set);
}

void TPulseOutput::RestLater(std::uint64_t Usec) {
  FResting.store(false);
  const pa_usec_t at = pa_rtclock_now() + Usec;
  if (FRestTimer)
    pa_context_rttime_restart(FContext, FRestTimer, at);
  else
    FRestTimer = pa_context_rttime_new(FContext, at, &TPulseOutput::Rest, this);
}

// On the loop's thread, its lock held: the last sound is over.
void TPulseOutput::Rest(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* User) {
  auto* self = static_cast<TPulseOutput*>(User);
  // A sound asked for meanwhile keeps it running.
  if (!self->FStream || self->FCorked || self->RequestWaiting()) return;
  pa_operation* stop = pa_stream_cork(self->FStream, 1, nullptr, nullptr);
  if (stop) pa_operation_unref(stop);
  self->SetLatency(kRestLatencyUsec);
  self->FCorked = true;
  self->FResting.store(true);
  self->FRested.store(self->FTag);
}

void TPulseOutput::StateChanged(pa_context* Context, void* User) {
  auto* self = static_cast<TPulseOutput*>(User);
  if (ContextEnded(pa_context_get_state(Context))) self->FBroken.store(true);
  pa_threaded_mainloop_signal(self->FLoop, 0);
}

void TPulseOutput::StreamStateChanged(pa_stream* Stream, void* User) {
  auto* self = static_cast<TPulseOutput*>(User);
  if (StreamEnded(pa_stream_get_state(Stream))) self->FBroken.store(true);
  pa_threaded_mainloop_signal(self->FLoop, 0);
}
