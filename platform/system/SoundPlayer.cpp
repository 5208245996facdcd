#include "system/SoundPlayer.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

static_assert(TSoundPlayer::MaxSounds < 255, "a slot and none fit in the low byte of a cue");

struct TSoundPlayer::TSound {
  std::string Name;
  std::size_t Slot = 0;
  bool Valid = false;
  // As decoded from the image, until it is converted to the device's format.
  SDL_AudioSpec Spec{};
  std::vector<std::uint8_t> Decoded;
  bool Converted = false;
  // In the device's format.
  std::vector<std::uint8_t> Samples;
};

namespace {
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ALSA writes to stderr each time no card is found; a machine without sound is no error here.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// About 4 ms or a little more of sample frames (a power of two): a new sound reaches the
// device within one such period.
Uint16 BufferFrames(int Frequency) {
  Uint16 frames = 16;
  while (frames < 4096 && frames * 1000 < Frequency * 4) frames *= 2;
  return frames;
}
}  // namespace

TSoundPlayer& TSoundPlayer::Instance() {
  static TSoundPlayer player;
  return player;
}

TSoundPlayer::~TSoundPlayer() { CloseDevice(); }

bool TSoundPlayer::Play(const std::string& Name, TImageSource Source) {
  const auto now = std::chrono::steady_clock::now();
  if (FDevice && SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED) {
    // The device went away (unplugged, server restarted): look for one again now.
    CloseDevice();
    FNextAttempt = now;
  }
  if (!FDevice && now < FNextAttempt) return false;
  TSound* sound = Find(Name, Source);
  if (!sound) return false;
  if (!FDevice && !DeviceReady(*sound)) return false;
  if (!sound->Converted) {
    sound->Converted = true;
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, sound->Spec.format, sound->Spec.channels, sound->Spec.freq, FFormat,
                                       FChannels, FFrequency);
    if (need < 0) {
      sound->Valid = false;
    } else if (need == 0) {
      sound->Samples = std::move(sound->Decoded);
    } else {
      cvt.len = static_cast<int>(sound->Decoded.size());
      sound->Samples.assign(sound->Decoded.size() * static_cast<std::size_t>(cvt.len_mult), 0);
      std::copy(sound->Decoded.begin(), sound->Decoded.end(), sound->Samples.begin());
      cvt.buf = sound->Samples.data();
      if (SDL_ConvertAudio(&cvt) == 0)
        sound->Samples.resize(static_cast<std::size_t>(cvt.len_cvt));
      else
        sound->Valid = false;
    }
    sound->Decoded = {};
    if (!sound->Valid) return false;
  }
  ++FRequested;
  FCue.store(FRequested << 8 | static_cast<std::uint64_t>(sound->Slot + 1), std::memory_order_release);
  return true;
}

void TSoundPlayer::Stop() { FCue.store(FRequested << 8, std::memory_order_release); }

void TSoundPlayer::Shutdown() {
  CloseDevice();
  FNextAttempt = {};
}

TSoundPlayer::TTrace TSoundPlayer::Trace() const {
  TTrace t;
  t.OpenAttempts = FOpenAttempts;
  t.Requested = FRequested;
  t.Started = FStarted.load(std::memory_order_acquire);
  t.StartedAtNs = FStartedAtNs.load(std::memory_order_relaxed);
  t.Finished = FFinished.load(std::memory_order_acquire);
  return t;
}

TSoundPlayer::TSound* TSoundPlayer::Find(const std::string& Name, TImageSource Source) {
  for (std::size_t i = 0; i < FSoundCount; ++i)
    if (FSounds[i]->Name == Name) return FSounds[i]->Valid ? FSounds[i].get() : nullptr;
  if (FSoundCount == MaxSounds) return nullptr;
  auto sound = std::make_unique<TSound>();
  sound->Name = Name;
  sound->Slot = FSoundCount;
  const std::string image = Source(Name);
  if (!image.empty()) {
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1, &sound->Spec, &data,
                       &length)) {
      sound->Decoded.assign(data, data + length);
      SDL_FreeWAV(data);
      sound->Valid = true;
    }
  }
  FSounds[FSoundCount] = std::move(sound);
  TSound* added = FSounds[FSoundCount++].get();
  return added->Valid ? added : nullptr;
}

bool TSoundPlayer::DeviceReady(const TSound& First) {
  ++FOpenAttempts;
  FNextAttempt = std::chrono::steady_clock::now() + RetryInterval;
  if (!FAudioInit) {
    // SDL's audio brings its event queue, which would catch SIGINT and SIGTERM for a quit
    // event that nobody reads: the program would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(&QuietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    FAudioInit = true;
  }
  // Asked for in the sounds' own format; the device may choose another, and the sounds are
  // converted to it.
  SDL_AudioSpec want{};
  want.freq = First.Spec.freq;
  want.format = First.Spec.format;
  want.channels = First.Spec.channels;
  want.samples = BufferFrames(First.Spec.freq);
  want.callback = &TSoundPlayer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (!FDevice) {
    // Start from scratch next time: the driver that failed may not be the one to use then.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FAudioInit = false;
    return false;
  }
  FFrequency = have.freq;
  FFormat = have.format;
  FChannels = have.channels;
  FSilence = have.silence;
  SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

void TSoundPlayer::CloseDevice() {
  if (FDevice) SDL_CloseAudioDevice(FDevice);
  FDevice = 0;
  // The audio thread has ended: its state and the sounds can go.
  FCue.store(0);
  FPlaying = 0;
  FVoice = nullptr;
  FPosition = 0;
  for (auto& s : FSounds) s.reset();
  FSoundCount = 0;
  if (FAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  FAudioInit = false;
}

void TSoundPlayer::Callback(void* User, std::uint8_t* Stream, int Length) {
  auto* self = static_cast<TSoundPlayer*>(User);
  const std::uint64_t cue = self->FCue.load(std::memory_order_acquire);
  if (cue != self->FPlaying) {
    // A new sound (or silence) was asked for: the one playing stops here.
    self->FPlaying = cue;
    const std::size_t slot = cue & 0xFF;
    self->FVoice = slot ? self->FSounds[slot - 1].get() : nullptr;
    self->FPosition = 0;
    if (self->FVoice) {
      self->FStartedAtNs.store(NowNs(), std::memory_order_relaxed);
      self->FStarted.store(cue >> 8, std::memory_order_release);
    }
  }
  std::size_t done = 0;
  if (const TSound* voice = self->FVoice) {
    done = std::min(static_cast<std::size_t>(Length), voice->Samples.size() - self->FPosition);
    std::memcpy(Stream, voice->Samples.data() + self->FPosition, done);
    self->FPosition += done;
    if (self->FPosition >= voice->Samples.size()) {
      self->FVoice = nullptr;
      self->FFinished.store(cue >> 8, std::memory_order_release);
    }
  }
  std::memset(Stream + done, self->FSilence, static_cast<std::size_t>(Length) - done);
}
