#pragma once
// The monitor of the default sink of the user's PulseAudio server, read in fragments of 2 ms:
// when the first non-silent sample came after it was armed, and when the last one came at all.
// For the probes that time a key to its sound at a null sink (the server started by
// tests/support/null_sink.sh).
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>

inline std::int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TSinkMonitor {
 public:
  // Called on the monitor's thread when an armed monitor hears a sound.
  std::function<void()> OnHeard;

  bool Start() {
    FLoop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(FLoop);
    pa_threaded_mainloop_lock(FLoop);
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "sink monitor");
    pa_context_set_state_callback(FContext, &TSinkMonitor::Signal, FLoop);
    pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    bool ok = true;
    while (ok && pa_context_get_state(FContext) != PA_CONTEXT_READY) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext))) ok = false;
      else pa_threaded_mainloop_wait(FLoop);
    }
    if (ok) {
      const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 1};
      FStream = pa_stream_new(FContext, "monitor", &spec, nullptr);
      pa_stream_set_state_callback(FStream, [](pa_stream*, void* l) { Signal(nullptr, l); }, FLoop);
      pa_stream_set_read_callback(FStream, &TSinkMonitor::Read, this);
      pa_buffer_attr attr{};
      attr.maxlength = static_cast<std::uint32_t>(-1);
      attr.fragsize = 44100 * 2 * 2 / 1000;
      pa_stream_connect_record(FStream, "@DEFAULT_MONITOR@", &attr, PA_STREAM_ADJUST_LATENCY);
      while (ok && pa_stream_get_state(FStream) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(FStream))) ok = false;
        else pa_threaded_mainloop_wait(FLoop);
      }
    }
    pa_threaded_mainloop_unlock(FLoop);
    return ok;
  }
  void Stop() {
    pa_threaded_mainloop_lock(FLoop);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
    pa_threaded_mainloop_unlock(FLoop);
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
  }
  void Arm() {
    FHeardAt.store(0);
    FArmed.store(true);
  }
  // When the first non-silent sample after Arm arrived; 0 while none has.
  std::int64_t HeardAt() const { return FHeardAt.load(); }
  // When the last non-silent sample arrived.
  std::int64_t LoudAt() const { return FLoudAt.load(); }

 private:
  static void Signal(pa_context*, void* Loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(Loop), 0); }
  static void Read(pa_stream* Stream, size_t, void* User) {
    auto* self = static_cast<TSinkMonitor*>(User);
    const void* data;
    size_t length;
    while (pa_stream_readable_size(Stream) > 0 && pa_stream_peek(Stream, &data, &length) == 0) {
      if (data) {
        const auto* s = static_cast<const std::int16_t*>(data);
        for (size_t i = 0; i < length / 2; ++i)
          if (std::abs(s[i]) > 512) {
            const std::int64_t now = SteadyNowNs();
            self->FLoudAt.store(now);
            if (self->FArmed.exchange(false)) {
              self->FHeardAt.store(now);
              if (self->OnHeard) self->OnHeard();
            }
            break;
          }
      }
      if (length) pa_stream_drop(Stream);
    }
  }
  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  pa_stream* FStream = nullptr;
  std::atomic<bool> FArmed{false};
  std::atomic<std::int64_t> FHeardAt{0};
  std::atomic<std::int64_t> FLoudAt{0};
};
