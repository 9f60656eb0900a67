// SPDX-License-Identifier: GPL-3.0-or-later
// The audio engine: our stand-in for the stream-playing audio library, over GStreamer. One
// output, a volume for all of it, network streams by handle and the spectrum of what a
// stream plays. Tested by tests/audio/audio_engine_test.cpp (icecast2, PulseAudio).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "audio/fft_tap.h"
#include "audio/gstreamer_start.h"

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

struct TStreamLimits {
  // A playing stream that gets no byte for this long has ended.
  std::chrono::milliseconds stall_limit{10000};
};

enum class TChannelState { Stopped = 0, Playing, Paused };

// What a stream reports of itself:
// - Ready: it has audio ready to play (the open succeeded); once.
// - Failed: it could not be opened (GStreamer's error text, or the time limit passed); once.
// - Waiting: while it plays, its reserve ran out; it is paused until enough has arrived.
// - Resumed: after Waiting, it sounds again.
// - Ended: after Ready, the server ended it (no text), it failed (GStreamer's text) or no
//   byte came for the stall limit; once, and nothing follows it.
enum class TStreamEvent { Ready, Failed, Waiting, Resumed, Ended };
using TStreamCallback =
    std::function<void(TStreamHandle handle, TStreamEvent event, const std::string& error)>;

// State contract. Every call is made on one thread, the owner's (the UI thread). The
// engine changes pipeline states (preroll, play, pause, NULL) on a worker thread of its own
// and GStreamer streams on threads of its own; no call waits for the network or for a
// state change, except the destructor (below).
// - The output is closed until Init() and again after Free(). While it is closed no stream
//   can be created (handle 0) and there are none.
// - Open, the output is running until Stop() and again after Start(). Stop() pauses every
//   playing stream; Start() resumes them. ChannelPlay fails while the output is stopped.
// - SetVolume(0..100) is the level of the whole output, kept across Stop/Start and applied
//   to every stream, also to streams created later. 0 is silent. It works while closed too.
// - StreamCreateURL returns the new stream's handle at once and opens it in the
//   background: `callback` gets Ready, or Failed with the reason when the stream has no
//   audio within kOpenTimeout. Ready comes once the stream may sound without a gap: at
//   once when it has delivered faster than real time since the connect (a server's burst),
//   otherwise when its reserve covers the pauses it has shown (TBufferPolicy::MayStart);
//   the time limit covers the open, not that wait. A new stream does not play until
//   ChannelPlay, which fails before Ready. Handles count up from 1 and are never given twice.
// - The callback runs on the worker thread, never after StreamFree of its stream (or Free,
//   or the destructor) has returned, and must not call the engine.
// - A handle that is 0, freed or was never given is invalid: every call with it returns
//   false (or Stopped) and changes nothing; that is never an error.
// - ChannelIsActive is Stopped for an invalid handle, a stream still opening, failed, not
//   yet played or ended; Paused while the output is stopped, and Playing otherwise (also
//   while it waits for data). It answers from what was asked and reported, at once.
// - A played stream sounds at once; when its reserve runs low the worker pauses its
//   pipeline (Waiting) until a target that grows with each underrun is buffered
//   (TBufferPolicy), then resumes it (Resumed). A stream that stalls for its stall limit
//   while it gathers its first reserve fails.
// - ChannelGetFFT gives the spectrum of the last 512 samples the stream played, taken
//   before the volume, so a silenced output still shows its spectrum.
// - Freeing a stream, also one that is opening, gives up its connection; its pipeline is
//   set to NULL on the worker. The destructor frees every stream and joins the worker,
//   which waits for those NULL transitions (GStreamer bounds them).
class TAudioEngine {
 public:
  static constexpr std::chrono::seconds kOpenTimeout{5};

  // Starts no GStreamer (Init does), only builds its registry beside the caller when the
  // home has none (TGStreamerRegistryBuild). Throws std::runtime_error when no thread can start.
  explicit TAudioEngine(TAudioOutput output, TStreamLimits limits = {});
  ~TAudioEngine();
  TAudioEngine(const TAudioEngine&) = delete;
  TAudioEngine& operator=(const TAudioEngine&) = delete;

  // Starts GStreamer (the first time in the process) and opens the output; false when
  // GStreamer cannot start or the output's sink element is missing, with the reason in
  // Failure(). True at once when open already.
  bool Init();
  const std::string& Failure() const { return failure_; }
  void Free();
  void SetVolume(int level);  // clamped to 0..100
  int Volume() const { return volume_; }
  bool Start();
  bool Stop();

  // The general path decodes whatever the stream holds (MP3, Ogg Vorbis and more); the AAC
  // path decodes AAC and HE-AAC (ADTS) alone. 0 when the output is closed or the pipeline
  // cannot be built (a missing plugin); the callback is then never called.
  TStreamHandle StreamCreateURL(const std::string& url, TStreamCallback callback);
  TStreamHandle AacStreamCreateURL(const std::string& url, TStreamCallback callback);
  bool ChannelPlay(TStreamHandle handle);
  bool StreamFree(TStreamHandle handle);
  TChannelState ChannelIsActive(TStreamHandle handle);
  bool ChannelGetFFT(TStreamHandle handle, std::span<float, kFftBins> magnitudes);

  struct Stream;  // shared with the worker and the pipeline's bus handler
  class Worker;

 private:
  enum class Path { General, Aac };
  TStreamHandle Create(const std::string& url, Path path, TStreamCallback callback);
  bool Build(Stream& stream, const std::string& url, Path path);
  std::shared_ptr<Stream> Find(TStreamHandle handle);

  TAudioOutput output_;
  TStreamLimits limits_;
  bool open_ = false;
  bool running_ = false;
  int volume_ = 100;
  TStreamHandle last_handle_ = 0;
  std::string failure_;
  std::map<TStreamHandle, std::shared_ptr<Stream>> streams_;
  TGStreamerRegistryBuild registry_build_;
  std::unique_ptr<Worker> worker_;  // last: destroyed (joined) first
};

}  // namespace tavimo
