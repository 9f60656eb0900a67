// The audio engine: our stand-in for the stream-playing audio library, over GStreamer. One
// output, a volume for all of it, network streams by handle and the spectrum of what a
// stream plays. Tested by tests/audio/audio_engine_test.cpp (icecast2, PulseAudio null sink).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "audio/fft_tap.h"

namespace tavimo {

// Where the output goes, fixed when the engine is created.
struct TAudioOutput {
  enum class Kind {
    Default,  // the desktop's default output (autoaudiosink)
    Pulse,    // a PulseAudio server and sink, for tests and benches
    Null,     // nothing audible; runs in real time like a sound card
  };
  Kind kind = Kind::Default;
  std::string pulse_server;  // "unix:/path/native"; empty: the usual server
  std::string pulse_device;  // a sink name; empty: the server's default sink
};

using TStreamHandle = std::uint32_t;

enum class TChannelState { Stopped = 0, Playing, Paused };

// State contract. Every call is made on one thread (the UI thread); GStreamer decodes and
// plays on threads of its own.
// - The output is closed until Init() and again after Free(). While it is closed no stream
//   can be created (handle 0) and there are none.
// - Open, the output is running until Stop() and again after Start(). Stop() pauses every
//   playing stream; Start() resumes them. ChannelPlay fails while the output is stopped.
// - SetVolume(0..100) is the level of the whole output, kept across Stop/Start and applied
//   to every stream, also to streams created later. 0 is silent. It works while closed too.
// - StreamCreateURL blocks its caller until the stream has audio ready to play, at most
//   kOpenTimeout; it gives 0 when the stream cannot be opened in that time. A new stream
//   does not play until ChannelPlay. Handles count up from 1 and are never given twice.
// - A handle that is 0, freed or was never given is invalid: every call with it returns
//   false (or Stopped) and changes nothing; that is never an error.
// - ChannelIsActive is Stopped for an invalid handle, a stream not yet played and a stream
//   that ended (the server closed it or it failed); Paused while the output is stopped, and
//   Playing otherwise (also while it waits for data).
// - ChannelGetFFT gives the spectrum of the last 512 samples the stream played, taken
//   before the volume, so a silenced output still shows its spectrum.
class TAudioEngine {
 public:
  static constexpr std::chrono::seconds kOpenTimeout{5};

  // Throws std::runtime_error when GStreamer cannot be initialised.
  explicit TAudioEngine(TAudioOutput output);
  ~TAudioEngine();  // frees every stream and the output
  TAudioEngine(const TAudioEngine&) = delete;
  TAudioEngine& operator=(const TAudioEngine&) = delete;

  bool Init();  // false when the output's sink element is missing
  void Free();
  void SetVolume(int level);  // clamped to 0..100
  int Volume() const { return volume_; }
  bool Start();
  bool Stop();

  // The general path decodes whatever the stream holds (MP3, Ogg Vorbis and more); the AAC
  // path decodes AAC and HE-AAC (ADTS) alone.
  TStreamHandle StreamCreateURL(const std::string& url);
  TStreamHandle AacStreamCreateURL(const std::string& url);
  bool ChannelPlay(TStreamHandle handle);
  bool StreamFree(TStreamHandle handle);
  TChannelState ChannelIsActive(TStreamHandle handle);
  bool ChannelGetFFT(TStreamHandle handle, std::span<float, kFftBins> magnitudes);

 private:
  struct Stream;
  enum class Path { General, Aac };
  TStreamHandle Create(const std::string& url, Path path);
  bool Build(Stream& stream, const std::string& url, Path path);
  static bool WaitUntilReady(Stream& stream);
  Stream* Find(TStreamHandle handle);

  TAudioOutput output_;
  bool open_ = false;
  bool running_ = false;
  int volume_ = 100;
  TStreamHandle last_handle_ = 0;
  std::map<TStreamHandle, std::unique_ptr<Stream>> streams_;
};

}  // namespace tavimo
