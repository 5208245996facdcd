#include "system/SoundPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/SoundModule.h"

static_assert(TSoundPlayer::MaxSounds < 255, "a slot and none fit in the low byte of a cue");

struct TSoundPlayer::TSound {
  std::string Name;
  std::size_t Slot = 0;
  bool Valid = false;  // there is an image
  std::string Image;
  // As decoded from the image by the keeper.
  bool Decoded = false;
  TAudioFormat Format;
  std::vector<std::uint8_t> Frames;
  // In the device's format, written by the keeper while no audio thread can look at it.
  std::vector<std::uint8_t> Samples;
  std::atomic<bool> Ready{false};
  std::atomic<bool> Failed{false};  // the image does not decode, or the device's format cannot take it
};

namespace {
using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// While an SDL device is open the keeper looks this often whether it has gone quiet or away.
constexpr std::chrono::milliseconds kLookInterval{250};

// The pulse stream is tried first unless SDL is told to use another driver (the tests' disk
// driver, or the user's choice).
bool PulseWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::strncmp(driver, "pulse", 5) == 0;
}
}  // namespace

TSoundPlayer& TSoundPlayer::Instance() {
  static TSoundPlayer player;
  return player;
}

TSoundPlayer::~TSoundPlayer() { Shutdown(); }

void TSoundPlayer::Prepare(const std::vector<std::string>& Names, TImageSource Source) {
  for (const std::string& name : Names) Find(name, Source);
  Wake();
}

bool TSoundPlayer::Play(const std::string& Name, TImageSource Source) {
  TSound* sound = Find(Name, Source);
  if (!sound || sound->Failed.load(std::memory_order_acquire)) return false;
  // The last attempt failed: the next one waits for its time.
  if (FFailed.load() && NowNs() < FRetryAtNs.load()) return false;
  ++FRequested;
  const std::int64_t now = NowNs();
  FCueAtNs.store(now, std::memory_order_relaxed);
  const std::uint64_t cue = FRequested << 8 | static_cast<std::uint64_t>(sound->Slot + 1);
  TAsked& asked = FAsked[FRequested % BacklogSize];
  asked.AtNs.store(now, std::memory_order_relaxed);
  asked.Cue.store(cue, std::memory_order_release);
  FCue.store(cue);
  // The pulse stream takes the sound at once; else the keeper opens, converts or mends.
  if (FPulseOpen.load() && PlayOnPulse(cue)) return true;
  // The keeper closes an SDL device only when it sees no new cue after saying it is closed.
  if (!FOpen.load() || !sound->Ready.load(std::memory_order_acquire)) Wake();
  return !FFailed.load();
}

void TSoundPlayer::Stop() {
  FCue.store(FRequested << 8);
  if (FPulseOpen.load()) {
    std::lock_guard<std::mutex> lock(FPulseMutex);
    if (FPulse) FPulse->Silence();
  }
}

bool TSoundPlayer::PlayOnPulse(std::uint64_t Cue) {
  const std::size_t slot = Cue & 0xFF;
  if (!slot) return false;
  const TSound& sound = *FSounds[slot - 1];
  if (!sound.Ready.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(FPulseMutex);
  if (!FPulse || FPulse->Broken()) return false;
  // A newer sound went out already (from the other thread): this one is replaced.
  if ((Cue >> 8) <= FStarted.load(std::memory_order_relaxed)) return true;
  FPulse->Play(sound.Samples.data(), sound.Samples.size(), Cue >> 8);
  FStartedAtNs.store(NowNs(), std::memory_order_relaxed);
  FStarted.store(Cue >> 8, std::memory_order_release);
  return true;
}

std::uint64_t TSoundPlayer::Backlogged(std::uint64_t Latest, std::uint64_t After, std::int64_t Now,
                                      std::int64_t& AskedNs) const {
  const std::uint64_t latest = Latest >> 8;
  const std::int64_t limit = std::chrono::duration_cast<std::chrono::nanoseconds>(BacklogLimit).count();
  if (Latest & 0xFF) {
    const std::uint64_t kept = latest >= BacklogSize ? latest - BacklogSize + 1 : 1;
    for (std::uint64_t n = std::max(After + 1, kept); n < latest; ++n) {
      const TAsked& asked = FAsked[n % BacklogSize];
      const std::uint64_t cue = asked.Cue.load(std::memory_order_acquire);
      const std::int64_t at = asked.AtNs.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      // Taken over by a newer request meanwhile, or asked for too long ago to be heard now.
      if (cue >> 8 != n || asked.Cue.load(std::memory_order_relaxed) != cue || Now - at > limit) continue;
      AskedNs = at;
      return cue;
    }
  }
  const TAsked& asked = FAsked[latest % BacklogSize];
  AskedNs = asked.Cue.load(std::memory_order_acquire) == Latest ? asked.AtNs.load(std::memory_order_relaxed) : Now;
  return Latest;
}

void TSoundPlayer::Wake() {
  FOpening.store(true);
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FWakeAsked = true;
    if (!FKeeper.joinable()) FKeeper = std::thread(&TSoundPlayer::Keep, this);
  }
  FWakeUp.notify_one();
}

void TSoundPlayer::Shutdown() {
  if (FKeeper.joinable()) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQuit = true;
    }
    FWakeUp.notify_one();
    FKeeper.join();
  }
  // No keeper and no audio thread any more: everything can go.
  FQuit = false;
  FWakeAsked = false;
  FCue.store(0);
  FPlaying = 0;
  // The requests so far are done with: none of them is played by the next output.
  for (TAsked& asked : FAsked) asked.Cue.store(0);
  FVoice = nullptr;
  FPosition = 0;
  FPlayingAskedNs = 0;
  FPlayingStartedNs = 0;
  for (auto& s : FSounds) s.reset();
  FSoundCount.store(0);
  FFailed.store(false);
  FOpening.store(false);
  FRetryAtNs.store(0);
  FNextAttempt = {};
  FOutput = {};
}

TSoundPlayer::TTrace TSoundPlayer::Trace() const {
  TTrace t;
  t.OpenAttempts = FOpenAttempts.load();
  t.Requested = FRequested;
  t.Started = FStarted.load(std::memory_order_acquire);
  t.StartedAtNs = FStartedAtNs.load(std::memory_order_relaxed);
  t.Finished = FFinished.load(std::memory_order_acquire);
  t.Callbacks = FCallbacks.load(std::memory_order_relaxed);
  t.DeviceOpen = FOpen.load();
  t.Opening = FOpening.load();
  if (FPulseOpen.load()) {
    std::lock_guard<std::mutex> lock(FPulseMutex);
    if (FPulse) {
      t.Pulse = true;
      t.DeviceOpen = FPulse->Sounding();
      t.Finished = std::max(t.Finished, FPulse->Rested());
    }
  }
  return t;
}

TSoundPlayer::TSound* TSoundPlayer::Find(const std::string& Name, TImageSource Source) {
  const std::size_t count = FSoundCount.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < count; ++i)
    if (FSounds[i]->Name == Name) return FSounds[i]->Valid ? FSounds[i].get() : nullptr;
  if (count == MaxSounds) return nullptr;
  auto sound = std::make_unique<TSound>();
  sound->Name = Name;
  sound->Slot = count;
  sound->Image = Source(Name);
  sound->Valid = !sound->Image.empty();
  FSounds[count] = std::move(sound);
  // Published to the keeper and the audio thread.
  FSoundCount.store(count + 1, std::memory_order_release);
  return FSounds[count]->Valid ? FSounds[count].get() : nullptr;
}

// ---- the keeper thread -------------------------------------------------------------------

void TSoundPlayer::Keep() {
  FDriver = SoundDriver();
  // Since when the SDL device has played nothing (the epoch: it is playing).
  Clock::time_point quietSince{};
  for (;;) {
    const TWork work = AwaitWork();
    if (work == TWork::Quit) break;
    DropLostOutput();
    if (work == TWork::Asked) {
      DecodeSounds();
      OpenOutput();
      if (FDevice || FPulseOpen.load()) ConvertSounds();
      FOpening.store(false);
      StartWaitingSound();
      quietSince = {};
    }
    CloseIfQuiet(quietSince);
  }
  EndKeeping();
}

// Asleep until asked, unless an SDL device is open and must be watched. The pulse stream needs
// no watching: a sound finds it broken and asks.
TSoundPlayer::TWork TSoundPlayer::AwaitWork() {
  std::unique_lock<std::mutex> lock(FMutex);
  if (FDevice)
    FWakeUp.wait_for(lock, kLookInterval, [this] { return FWakeAsked || FQuit; });
  else
    FWakeUp.wait(lock, [this] { return FWakeAsked || FQuit; });
  if (FQuit) return TWork::Quit;
  const bool asked = FWakeAsked;
  FWakeAsked = false;
  return asked ? TWork::Asked : TWork::Look;
}

// The output went away (unplugged, server restarted): it is looked for again at once.
void TSoundPlayer::DropLostOutput() {
  if (FDevice && FDriver->DeviceLost(FDevice)) {
    CloseDevice();
    FNextAttempt = Clock::now();
  }
  if (FPulseOpen.load()) {
    std::unique_ptr<TSoundStream> lost;
    {
      std::lock_guard<std::mutex> lock(FPulseMutex);
      if (FPulse && FPulse->Broken()) {
        lost = std::move(FPulse);
        FPulseOpen.store(false);
      }
    }
    if (lost) FNextAttempt = Clock::now();
  }
}

void TSoundPlayer::OpenOutput() {
  if (FDevice || FPulseOpen.load() || Clock::now() < FNextAttempt) return;
  // Without the sound module nothing decodes: every attempt fails.
  if (FDriver && !FirstDecoded()) return;
  if (FCloseHook) FCloseHook(TCloseStep::Opening);
  FOpenAttempts.fetch_add(1);
  FNextAttempt = Clock::now() + RetryInterval;
  if (FDriver && ((PulseWanted() && OpenPulse()) || OpenDevice())) {
    FFailed.store(false);
    // Closed again after a quiet while, it opens at once for the next sound.
    FNextAttempt = {};
    return;
  }
  FRetryAtNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(FNextAttempt.time_since_epoch()).count());
  FFailed.store(true);
}

const TSoundPlayer::TSound* TSoundPlayer::FirstDecoded() const {
  const std::size_t count = FSoundCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i)
    if (FSounds[i]->Decoded && !FSounds[i]->Frames.empty()) return FSounds[i].get();
  return nullptr;
}

// The sounds are converted anew when the output takes another format than the last one's (no
// thread plays them meanwhile: no output is open).
void TSoundPlayer::TakeFormat(const TAudioFormat& Format) {
  if (!(Format == FOutput)) {
    const std::size_t count = FSoundCount.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i) {
      if (!FSounds[i]->Decoded) continue;
      FSounds[i]->Ready.store(false);
      FSounds[i]->Failed.store(false);
    }
  }
  FOutput = Format;
}

bool TSoundPlayer::OpenPulse() {
  TAudioFormat have;
  std::unique_ptr<TSoundStream> pulse = FDriver->OpenStream(FirstDecoded()->Format, have);
  if (!pulse) return false;
  TakeFormat(have);
  std::lock_guard<std::mutex> lock(FPulseMutex);
  FPulse = std::move(pulse);
  FPulseOpen.store(true);
  return true;
}

bool TSoundPlayer::OpenDevice() {
  // Asked for in the sounds' own format; the device may choose another, and the sounds are
  // converted to it.
  TAudioFormat have;
  FDevice = FDriver->OpenDevice(FirstDecoded()->Format, &TSoundPlayer::Callback, this, have, FSilence);
  if (!FDevice) return false;
  TakeFormat(have);
  ConvertSounds();
  // A sound asked for while the device was opened plays now, however long that took.
  FOpen.store(true);
  FDriver->StartDevice(FDevice);
  return true;
}

void TSoundPlayer::DecodeSounds() {
  if (!FDriver) return;
  const std::size_t count = FSoundCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i) {
    TSound& sound = *FSounds[i];
    if (!sound.Valid || sound.Decoded || sound.Failed.load()) continue;
    if (FDriver->Decode(sound.Image, sound.Format, sound.Frames)) {
      sound.Decoded = true;
    } else {
      sound.Failed.store(true, std::memory_order_release);
    }
  }
}

void TSoundPlayer::ConvertSounds() {
  const std::size_t count = FSoundCount.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < count; ++i) {
    TSound& sound = *FSounds[i];
    if (!sound.Decoded || sound.Ready.load() || sound.Failed.load()) continue;
    if (FDriver->Convert(sound.Frames, sound.Format, FOutput, sound.Samples))
      sound.Ready.store(true, std::memory_order_release);
    else
      sound.Failed.store(true, std::memory_order_release);
  }
}

// On the pulse stream the keeper starts the sounds that came while it was opened or converted,
// in turn, as far apart as they were asked; a key played on the open stream meanwhile replaces
// the rest. (An SDL device's callback takes the cues itself.)
void TSoundPlayer::StartWaitingSound() {
  std::int64_t prevAsked = 0, prevStarted = 0;
  while (FPulseOpen.load()) {
    const std::uint64_t started = FStarted.load(std::memory_order_acquire);
    const std::uint64_t latest = FCue.load();
    if ((latest >> 8) <= started) return;
    std::int64_t asked = 0;
    const std::uint64_t cue = Backlogged(latest, started, NowNs(), asked);
    if (prevStarted && asked < prevStarted) {
      const auto due = Clock::time_point(std::chrono::nanoseconds(prevStarted + (asked - prevAsked)));
      std::unique_lock<std::mutex> lock(FMutex);
      if (FWakeUp.wait_until(lock, due, [this] { return FQuit; })) return;
    }
    prevStarted = NowNs();
    prevAsked = asked;
    if (!PlayOnPulse(cue) || FStarted.load(std::memory_order_acquire) != cue >> 8) return;
  }
}

// An SDL device that has played nothing for IdleClose is closed. One reading of the cue
// decides: a sound asked for after it changes the cue, which the second reading below sees, or
// finds the device said closed and wakes the keeper.
void TSoundPlayer::CloseIfQuiet(Clock::time_point& QuietSince) {
  if (!FDevice) return;
  const auto now = Clock::now();
  const std::uint64_t cue = FCue.load();
  if (!PlayedOut(cue)) {
    QuietSince = {};
  } else if (QuietSince == Clock::time_point{}) {
    QuietSince = now;
  } else if (now - QuietSince >= IdleClose) {
    if (FCloseHook) FCloseHook(TCloseStep::QuietSeen);
    FOpen.store(false);
    if (FCloseHook) FCloseHook(TCloseStep::SaidClosed);
    if (FCue.load() == cue) {
      if (FCloseHook) FCloseHook(TCloseStep::Closing);
      CloseDevice();
    } else {
      FOpen.store(true);
    }
    QuietSince = {};
  }
}

bool TSoundPlayer::PlayedOut(std::uint64_t Cue) const {
  return (Cue & 0xFF) == 0 || FFinished.load(std::memory_order_acquire) == Cue >> 8;
}

void TSoundPlayer::CloseDevice() {
  FOpen.store(false);
  if (FDevice) FDriver->CloseDevice(FDevice);
  FDevice = 0;
  // The audio thread has ended. A sound cut off counts as played; one asked for since the
  // device was said closed has woken the keeper and plays when it opens again.
  if (FVoice) FFinished.store(FPlaying >> 8, std::memory_order_release);
  FVoice = nullptr;
  FPosition = 0;
}

void TSoundPlayer::EndKeeping() {
  std::unique_ptr<TSoundStream> pulse;
  {
    std::lock_guard<std::mutex> lock(FPulseMutex);
    pulse = std::move(FPulse);
    FPulseOpen.store(false);
  }
  pulse.reset();
  CloseDevice();
  if (FDriver) FDriver->EndThread();
}

// ---- the audio thread --------------------------------------------------------------------

void TSoundPlayer::Callback(void* User, std::uint8_t* Stream, int Length) {
  auto* self = static_cast<TSoundPlayer*>(User);
  self->FCallbacks.fetch_add(1, std::memory_order_relaxed);
  const std::uint64_t latest = self->FCue.load(std::memory_order_acquire);
  std::uint64_t cue = latest;
  std::int64_t asked = 0;
  const std::int64_t now = NowNs();
  if (latest != self->FPlaying) {
    cue = self->Backlogged(latest, self->FPlaying >> 8, now, asked);
    // A sound asked for before the one playing started comes as long after it as it was asked.
    if (asked < self->FPlayingStartedNs && now < self->FPlayingStartedNs + (asked - self->FPlayingAskedNs))
      cue = self->FPlaying;
  }
  if (cue != self->FPlaying) {
    const std::size_t slot = cue & 0xFF;
    const TSound* next = slot ? self->FSounds[slot - 1].get() : nullptr;
    // A sound still being converted starts with a later buffer.
    if (!next || next->Ready.load(std::memory_order_acquire) || next->Failed.load(std::memory_order_acquire)) {
      // A new sound (or silence) was asked for: the one playing stops here.
      self->FPlaying = cue;
      self->FVoice = next && next->Ready.load(std::memory_order_relaxed) ? next : nullptr;
      self->FPosition = 0;
      self->FPlayingAskedNs = asked;
      self->FPlayingStartedNs = now;
      if (self->FVoice) {
        self->FStartedAtNs.store(NowNs(), std::memory_order_relaxed);
        self->FStarted.store(cue >> 8, std::memory_order_release);
      } else if (next) {
        self->FFinished.store(cue >> 8, std::memory_order_release);
      }
    }
  }
  std::size_t done = 0;
  if (const TSound* voice = self->FVoice) {
    done = std::min(static_cast<std::size_t>(Length), voice->Samples.size() - self->FPosition);
    std::memcpy(Stream, voice->Samples.data() + self->FPosition, done);
    self->FPosition += done;
    if (self->FPosition >= voice->Samples.size()) {
      self->FVoice = nullptr;
      self->FFinished.store(self->FPlaying >> 8, std::memory_order_release);
    }
  }
  std::memset(Stream + done, self->FSilence, static_cast<std::size_t>(Length) - done);
}
