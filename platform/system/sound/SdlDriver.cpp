// The sound module's driver: WAVE decoding, conversion and SDL's devices through SDL2, the
// server's stream through TPulseOutput.
#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>

#include "system/SoundDriver.h"
#include "system/sound/PulseOutput.h"

namespace {
// ALSA writes to stderr each time no card is found; a machine without sound is no error here.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// About 4 ms or a little more of sample frames (a power of two): a new sound reaches the
// device within one such period.
Uint16 BufferFrames(int Frequency) {
  Uint16 frames = 16;
  while (frames < 4096 && frames * 1000 < Frequency * 4) frames *= 2;
  return frames;
}

class TSdlDriver final : public TSoundDriver {
 public:
  bool Decode(const std::string& Image, TAudioFormat& Format, std::vector<std::uint8_t>& Frames) override {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(Image.data(), static_cast<int>(Image.size())), 1, &spec, &data, &length))
      return false;
    Frames.assign(data, data + length);
    SDL_FreeWAV(data);
    Format = {spec.freq, spec.format, spec.channels};
    return true;
  }

  bool Convert(const std::vector<std::uint8_t>& Frames, const TAudioFormat& From, const TAudioFormat& To,
               std::vector<std::uint8_t>& Samples) override {
    SDL_AudioCVT cvt;
    const int need =
        SDL_BuildAudioCVT(&cvt, From.Format, From.Channels, From.Frequency, To.Format, To.Channels, To.Frequency);
    if (need < 0) return false;
    if (need == 0) {
      Samples = Frames;
      return true;
    }
    cvt.len = static_cast<int>(Frames.size());
    Samples.assign(Frames.size() * static_cast<std::size_t>(cvt.len_mult), 0);
    std::copy(Frames.begin(), Frames.end(), Samples.begin());
    cvt.buf = Samples.data();
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    Samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    return true;
  }

  std::unique_ptr<TSoundStream> OpenStream(const TAudioFormat& Wanted, TAudioFormat& Have) override {
    Have = Wanted;
    if (!TPulseOutput::Supports(Have.Format)) Have.Format = AUDIO_S16LSB;
    auto pulse = std::make_unique<TPulseOutput>();
    if (!pulse->Open(Have.Frequency, Have.Format, Have.Channels)) return nullptr;
    return pulse;
  }

  std::uint32_t OpenDevice(const TAudioFormat& Wanted, TFill Fill, void* User, TAudioFormat& Have,
                           std::uint8_t& Silence) override {
    if (!FAudioInit) {
      // SDL's audio brings its event queue, which would catch SIGINT and SIGTERM for a quit
      // event that nobody reads: the program would no longer end on them.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      snd_lib_error_set_handler(&QuietAlsa);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
      FAudioInit = true;
    }
    SDL_AudioSpec want{};
    want.freq = Wanted.Frequency;
    want.format = Wanted.Format;
    want.channels = Wanted.Channels;
    want.samples = BufferFrames(Wanted.Frequency);
    want.callback = Fill;
    want.userdata = User;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (!device) {
      // Start from scratch next time: the driver that failed may not be the one to use then.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      FAudioInit = false;
      return 0;
    }
    Have = {have.freq, have.format, have.channels};
    Silence = have.silence;
    return device;
  }

  void StartDevice(std::uint32_t Device) override { SDL_PauseAudioDevice(Device, 0); }

  bool DeviceLost(std::uint32_t Device) override { return SDL_GetAudioDeviceStatus(Device) == SDL_AUDIO_STOPPED; }

  void CloseDevice(std::uint32_t Device) override { SDL_CloseAudioDevice(Device); }

  void EndThread() override {
    if (FAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FAudioInit = false;
    // SDL keeps its error text per thread; a thread it did not start frees it itself.
    SDL_TLSCleanup();
  }

 private:
  bool FAudioInit = false;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) TSoundDriver* typewriter_sound_driver(int Version) {
  static TSdlDriver driver;
  return Version == kSoundDriverVersion ? &driver : nullptr;
}
