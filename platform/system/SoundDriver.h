#pragma once
// What the sound player asks of the sound libraries (SDL, PulseAudio, ALSA). Platform-internal.
//
// Their code lives in a module of its own, typewriter-sound, which the player's thread loads
// (SoundModule): the program starts without loading those libraries and the ones they pull in,
// and a machine without them (or without the module) types in silence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sample frames' format: the rate, SDL's name of the sample format (AUDIO_S16LSB, ...) and the
// channels.
struct TAudioFormat {
  int Frequency = 0;
  std::uint16_t Format = 0;
  std::uint8_t Channels = 0;
  bool operator==(const TAudioFormat&) const = default;
};

// A stream kept open on the user's sound server (PulseAudio or PipeWire's pulse service); see
// TPulseOutput.
class TSoundStream {
 public:
  virtual ~TSoundStream() = default;
  // Plays these bytes (in the stream's format) from their start, in place of whatever was
  // playing, without waiting for the server; from one thread at a time, any. The bytes stay
  // as they are until the stream is deleted. Tag names the sound for Rested.
  virtual void Play(const std::uint8_t* Bytes, std::size_t Length, std::uint64_t Tag) = 0;
  virtual void Silence() = 0;
  // The server or the stream has gone (restarted, killed).
  virtual bool Broken() const = 0;
  // A sound plays or has just ended.
  virtual bool Sounding() const = 0;
  // The tag of the last sound played when the stream went to rest.
  virtual std::uint64_t Rested() const = 0;
};

// Everything the player's keeper thread does with the sound libraries, and only from that
// thread (the stream's Play and Silence excepted).
class TSoundDriver {
 public:
  // Fills Length bytes of Stream; called on the device's own thread.
  using TFill = void (*)(void* User, std::uint8_t* Stream, int Length);

  // A WAVE image's sample frames and their format; false when the image does not decode.
  virtual bool Decode(const std::string& Image, TAudioFormat& Format, std::vector<std::uint8_t>& Frames) = 0;
  // The frames in another format; false when they cannot be converted.
  virtual bool Convert(const std::vector<std::uint8_t>& Frames, const TAudioFormat& From, const TAudioFormat& To,
                       std::vector<std::uint8_t>& Samples) = 0;
  // A corked stream on the user's sound server in this format, or in one near it the server
  // takes (Have); null when there is no server or it refuses. Blocks for the round trips.
  virtual std::unique_ptr<TSoundStream> OpenStream(const TAudioFormat& Wanted, TAudioFormat& Have) = 0;
  // An SDL device (the driver SDL_AUDIODRIVER names, or the first that works) that will ask
  // Fill for its samples, still paused; 0 when none can be opened. Have is the format the
  // device took, Silence the byte of a silent sample in it.
  virtual std::uint32_t OpenDevice(const TAudioFormat& Wanted, TFill Fill, void* User, TAudioFormat& Have,
                                   std::uint8_t& Silence) = 0;
  virtual void StartDevice(std::uint32_t Device) = 0;
  // The device stopped by itself (unplugged, its server gone).
  virtual bool DeviceLost(std::uint32_t Device) = 0;
  virtual void CloseDevice(std::uint32_t Device) = 0;
  // The calling thread is done with sound: the libraries let go of what they keep for it,
  // and of the device system when no device is open.
  virtual void EndThread() = 0;

 protected:
  ~TSoundDriver() = default;
};

// The module's one entry: its driver, or null when the module was built against another
// version of this interface.
constexpr int kSoundDriverVersion = 1;
constexpr const char* kSoundDriverEntry = "typewriter_sound_driver";
using TSoundDriverEntry = TSoundDriver* (*)(int Version);
