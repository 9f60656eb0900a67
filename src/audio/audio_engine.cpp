// SPDX-License-Identifier: GPL-3.0-or-later
// TAudioEngine: one GStreamer pipeline per stream, souphttpsrc ! queue ! decoder !
// audioconvert ! audioresample ! 44.1 kHz stereo float ! audiobuffersplit (100 ms pieces) !
// reserve queue ! volume ! sink, with a buffer probe in front of the volume that feeds the
// stream's FFT tap. State changes run on the worker; a bus sync handler passes each
// pipeline's messages to it, and a watch on the worker reads each stream's reserve and its
// last byte, every 50 ms while the reserve fills or may run low, up to a second apart
// while it is ample.
#include "audio/audio_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "audio/buffer_policy.h"
#include "audio/gst_handles.h"
#include "process/thread_signals.h"

namespace tavimo {

// One thread that runs posted jobs in order and watches the open time limits.
class TAudioEngine::Worker {
 public:
  using Clock = std::chrono::steady_clock;

  Worker() : thread_([this] { Run(); }) {}
  // Runs the jobs still queued (the NULL transitions of freed streams), then ends.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  // `expired` runs on the worker at `deadline` unless the worker ends first.
  void At(Clock::time_point deadline, std::function<void()> expired) {
    {
      std::lock_guard lock(mutex_);
      timers_.emplace_back(deadline, std::move(expired));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    BlockShutdownSignals();
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!jobs_.empty()) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes on this thread, unlocked
        lock.lock();
        continue;
      }
      if (stopping_) break;
      const auto now = Clock::now();
      const auto due = std::find_if(timers_.begin(), timers_.end(),
                                    [&](const auto& timer) { return timer.first <= now; });
      if (due != timers_.end()) {
        std::function<void()> expired = std::move(due->second);
        timers_.erase(due);
        lock.unlock();
        expired();
        expired = nullptr;
        lock.lock();
        continue;
      }
      if (timers_.empty()) {
        wake_.wait(lock);
      } else {
        // A copy: At() may grow timers_ while this waits unlocked.
        const Clock::time_point next =
            std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
              return a.first < b.first;
            })->first;
        wake_.wait_until(lock, next);
      }
    }
    auto timers = std::move(timers_);
    lock.unlock();
  }

  std::mutex mutex_;  // guards jobs_, timers_ and stopping_
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::pair<Clock::time_point, std::function<void()>>> timers_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest exists
};

struct TAudioEngine::Stream : std::enable_shared_from_this<Stream> {
  // Buffering: it has audio, and gathers the reserve of its first sound; Ready once the
  // sink has prerolled after that. Refilling: meant to play, its pipeline paused until the
  // reserve is back.
  enum class Phase { Opening, Buffering, Ready, Playing, Refilling, Paused, Ended, Failed };
  enum class Report { Ready, Error, EndOfStream, TimedOut };

  TFftTap tap;  // declared first: the probe that feeds it is gone before it is
  TStreamHandle handle = 0;
  Worker* worker = nullptr;
  GstElementPtr pipeline;  // built by the owner, then touched on the worker alone
  GstObject* pipeline_object = nullptr;  // for the bus handler's comparison; never deref'd
  GstElement* volume = nullptr;  // owned by the pipeline; set by the owner
  GstBusPtr bus;
  std::chrono::milliseconds stall_limit{};
  // Holds the decoded audio back from the sink while the first reserve gathers: a sink
  // prerolled long before it plays starts its clock that much late.
  GstPadPtr reserve_output;
  gulong gathering_block = 0;      // the worker alone, after the build
  std::atomic<bool> gathering{true};  // until the block goes

  Worker::Clock::time_point connected{};  // the worker alone: when the open began
  // Written by the streaming threads, read by the watch.
  std::atomic<Worker::Clock::rep> last_byte{0};  // steady clock, when the server last sent
  std::atomic<Worker::Clock::rep> longest_pause{0};  // between bytes, the first one's wait included
  std::atomic<bool> source_ended{false};         // the server closed the stream
  std::atomic<gint64> decoded_end{-1};           // stream time of the end of the decoded audio
  GstSegment reserve_segment{};                  // the reserve queue's input thread alone
  TBufferPolicy policy;                          // the worker alone

  std::mutex mutex;  // guards phase and error
  Phase phase = Phase::Opening;
  std::string error;

  std::mutex callback_mutex;  // guards callback; held while it runs
  TStreamCallback callback;

  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { TearDown(); }

  // Worker: NULL joins the streaming threads, so no probe or bus handler runs after it.
  void TearDown() {
    if (!pipeline) return;
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    pipeline.reset();
    bus.reset();
  }

  void SetState(GstState state) {
    if (pipeline && gst_element_set_state(pipeline.get(), state) == GST_STATE_CHANGE_FAILURE) {
      Take(Report::Error, "the stream's pipeline refused the state " +
                              std::string(gst_element_state_get_name(state)));
    }
  }

  // Worker: a message of the pipeline, or the time limit. The first outcome of an open
  // counts; once it has audio (Buffering) the time limit no longer applies, and after Ready
  // only the end does.
  void Take(Report report, const std::string& text) {
    TStreamEvent event = TStreamEvent::Ready;
    std::string reason;
    {
      std::lock_guard lock(mutex);
      const bool opened = report == Report::Ready || report == Report::TimedOut;
      if (phase == Phase::Buffering && report == Report::TimedOut) return;  // it has audio
      if ((phase == Phase::Opening || phase == Phase::Buffering) && report == Report::Ready) {
        phase = Phase::Ready;
        event = TStreamEvent::Ready;
      } else if (phase == Phase::Opening || phase == Phase::Buffering) {
        phase = Phase::Failed;
        event = TStreamEvent::Failed;
        error = report == Report::EndOfStream ? "the stream ended before it gave any audio" : text;
      } else if (phase == Phase::Ready || phase == Phase::Playing || phase == Phase::Refilling ||
                 phase == Phase::Paused) {
        // A pause or a resume that has settled, or the open's limit passing: nothing.
        if (opened) return;
        phase = Phase::Ended;
        event = TStreamEvent::Ended;
        error = text;
      } else {
        return;
      }
      reason = error;
    }
    if ((event == TStreamEvent::Failed || event == TStreamEvent::Ended) && pipeline) {
      gst_element_set_state(pipeline.get(), GST_STATE_NULL);  // lets the connection go now
    }
    Notify(event, reason);
  }

  void Notify(TStreamEvent event, const std::string& text) {
    std::lock_guard lock(callback_mutex);
    if (callback) callback(handle, event, text);
  }

  // The decoded audio not yet played, when it can be read.
  std::optional<TBufferPolicy::Duration> Reserve() {
    gint64 position = 0;
    const gint64 end = decoded_end.load();
    if (end < 0 || !gst_element_query_position(pipeline.get(), GST_FORMAT_TIME, &position)) return std::nullopt;
    return std::chrono::duration_cast<TBufferPolicy::Duration>(
        std::chrono::nanoseconds(std::max<gint64>(end - position, 0)));
  }

  // Worker, until the stream ends or goes: the stall limit, the end of a closed stream once
  // its audio has played, the first sound's reserve, and the reserve's pause and resume. It
  // looks again after kWatchPeriod while the reserve may be near the low mark or fills, and
  // later the more there is: at real-time pace it cannot empty sooner.
  void Watch() {
    Phase now_phase;
    {
      std::lock_guard lock(mutex);
      now_phase = phase;
    }
    if (now_phase == Phase::Ended || now_phase == Phase::Failed) return;
    const auto now = Worker::Clock::now();
    // The output stopped: only Start plays it again.
    auto next = now_phase == Phase::Paused ? kLongestWatchPeriod : kWatchPeriod;
    if (now_phase == Phase::Buffering || now_phase == Phase::Playing || now_phase == Phase::Refilling) {
      if (now - Worker::Clock::time_point(Worker::Clock::duration(last_byte.load())) > stall_limit) {
        Take(Report::Error, "the server sent nothing for " +
                                std::to_string(stall_limit.count() / 1000) + " s");
        return;
      }
    }
    if (now_phase == Phase::Opening || now_phase == Phase::Buffering) {
      Gather();
    } else if (now_phase == Phase::Playing || now_phase == Phase::Refilling) {
      if (const std::optional<TBufferPolicy::Duration> reserve = Reserve()) {
        if (source_ended && (now_phase == Phase::Refilling || *reserve < TBufferPolicy::kLowMark)) {
          Take(Report::EndOfStream, {});  // what the server sent has played
          return;
        }
        Follow(policy.Update(*reserve, now), now_phase);
        if (!policy.Refilling())
          next = std::clamp((*reserve - TBufferPolicy::kLowMark) / 2, kWatchPeriod, kLongestWatchPeriod);
      }
    }
    const std::weak_ptr<Stream> watched = weak_from_this();
    worker->At(now + next, [watched] {
      if (const auto stream = watched.lock()) stream->Watch();
    });
  }

  // Worker, while the first reserve gathers (also at each decoded buffer then): the first
  // decoded audio makes the stream Buffering; once it may sound (TBufferPolicy::MayStart),
  // or the server has closed it, the block goes and the sink prerolls (Ready follows).
  void Gather() {
    if (!gathering) return;
    const gint64 end = decoded_end.load();
    if (end < 0) return;
    {
      std::lock_guard lock(mutex);
      if (phase == Phase::Opening) phase = Phase::Buffering;
      if (phase != Phase::Buffering) return;
    }
    const auto now = Worker::Clock::now();
    const auto decoded = std::chrono::duration_cast<TBufferPolicy::Duration>(std::chrono::nanoseconds(end));
    const auto elapsed = std::chrono::duration_cast<TBufferPolicy::Duration>(now - connected);
    const auto pause = std::chrono::duration_cast<TBufferPolicy::Duration>(
        Worker::Clock::duration(longest_pause.load()));
    if (!source_ended && !TBufferPolicy::MayStart(decoded, elapsed, pause)) return;
    gathering = false;
    if (gathering_block != 0) gst_pad_remove_probe(reserve_output.get(), gathering_block);
    gathering_block = 0;
  }

  void PostGather() {
    const std::shared_ptr<Stream> self = weak_from_this().lock();
    if (self) worker->Post([self] { self->Gather(); });
  }

  void Follow(TBufferPolicy::Action action, Phase now_phase) {
    if (action == TBufferPolicy::Action::None && !(policy.Refilling() && now_phase == Phase::Playing)) return;
    const bool pause = policy.Refilling();  // also after the output resumed while refilling
    {
      std::lock_guard lock(mutex);
      if (phase != (pause ? Phase::Playing : Phase::Refilling)) return;  // stopped meanwhile
      phase = pause ? Phase::Refilling : Phase::Playing;
    }
    SetState(pause ? GST_STATE_PAUSED : GST_STATE_PLAYING);
    if (action != TBufferPolicy::Action::None) {
      Notify(pause ? TStreamEvent::Waiting : TStreamEvent::Resumed, {});
    }
  }

  static constexpr std::chrono::milliseconds kWatchPeriod{50};
  static constexpr std::chrono::milliseconds kLongestWatchPeriod{1000};

  void Post(Report report, std::string text) {
    const std::shared_ptr<Stream> self = weak_from_this().lock();
    if (!self) return;  // being destroyed: nobody listens
    worker->Post([self, report, text = std::move(text)] { self->Take(report, text); });
  }
};

namespace {

// The length of the decoded buffers, as a GStreamer fraction of a second.
constexpr const char* kPieceDuration = "1/10";

// An element of `factory` added to `bin`, or nullptr when the plugin is missing.
GstElement* AddElement(GstElement* bin, const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (element == nullptr) return nullptr;
  if (!gst_bin_add(GST_BIN(bin), element)) return nullptr;  // the bin unreffed it
  return element;
}

const char* SinkFactory(TAudioOutput::Kind kind) {
  switch (kind) {
    case TAudioOutput::Kind::Pulse:
      return "pulsesink";
    case TAudioOutput::Kind::Null:
      return "fakesink";
    case TAudioOutput::Kind::Default:
      break;
  }
  return "autoaudiosink";
}

// decodebin's pads appear once it knows the stream: the audio one goes to the converter.
void LinkDecodedPad(GstElement*, GstPad* pad, gpointer converter) {
  GstPadPtr sink(gst_element_get_static_pad(static_cast<GstElement*>(converter), "sink"));
  if (!sink || gst_pad_is_linked(sink.get())) return;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  const bool audio = caps != nullptr && gst_caps_get_size(caps) > 0 &&
                     std::string_view(gst_structure_get_name(gst_caps_get_structure(caps, 0)))
                         .starts_with("audio/");
  if (caps != nullptr) gst_caps_unref(caps);
  if (audio) gst_pad_link(pad, sink.get());
}

// The source's output: when the server last sent a byte, and whether it closed the stream.
GstPadProbeReturn WatchSource(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* stream = static_cast<TAudioEngine::Stream*>(data);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    // This thread alone writes both.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto pause = now - stream->last_byte.exchange(now);
    if (pause > stream->longest_pause.load(std::memory_order_relaxed))
      stream->longest_pause.store(pause, std::memory_order_relaxed);
  } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
    stream->source_ended = true;
  }
  return GST_PAD_PROBE_OK;
}

// The reserve queue's input: the stream time up to which audio is decoded.
GstPadProbeReturn WatchDecoded(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* stream = static_cast<TAudioEngine::Stream*>(data);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (buffer == nullptr || !GST_BUFFER_PTS_IS_VALID(buffer)) return GST_PAD_PROBE_OK;
    GstClockTime end = GST_BUFFER_PTS(buffer);
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
    const guint64 stream_time = gst_segment_to_stream_time(&stream->reserve_segment, GST_FORMAT_TIME, end);
    if (stream_time != GST_CLOCK_TIME_NONE) stream->decoded_end = static_cast<gint64>(stream_time);
    if (stream->gathering.load(std::memory_order_relaxed)) stream->PostGather();  // a burst starts at once
  } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
             event != nullptr && GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (segment != nullptr) gst_segment_copy_into(segment, &stream->reserve_segment);
  }
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn FeedTap(GstPad*, GstPadProbeInfo* info, gpointer tap) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  GstMapInfo map;
  if (buffer != nullptr && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    // The caps filter in front fixes the format: interleaved stereo float.
    static_cast<TFftTap*>(tap)->Push(
        std::span(reinterpret_cast<const float*>(map.data), map.size / sizeof(float)), 2);
    gst_buffer_unmap(buffer, &map);
  }
  return GST_PAD_PROBE_OK;
}

// Streaming threads (and the worker): each message the engine needs goes to the worker;
// the bus itself is never popped, so everything is dropped here. A handler that drops a
// message owns it: a message kept holds its source, and so the whole pipeline with its
// threads and sockets.
GstBusSyncReply PassToWorker(GstBus*, GstMessage* message, gpointer data) {
  auto* stream = static_cast<TAudioEngine::Stream*>(data);
  using Report = TAudioEngine::Stream::Report;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (GST_MESSAGE_SRC(message) == stream->pipeline_object) stream->Post(Report::Ready, {});
      break;
    case GST_MESSAGE_EOS:
      stream->Post(Report::EndOfStream, {});
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      std::string text = error != nullptr && error->message != nullptr ? error->message : "GStreamer error";
      if (error != nullptr) g_error_free(error);
      stream->Post(Report::Error, std::move(text));
      break;
    }
    default:
      break;
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

}  // namespace

TAudioEngine::TAudioEngine(TAudioOutput output, TStreamLimits limits)
    : output_(std::move(output)), limits_(limits) {
  try {
    worker_ = std::make_unique<Worker>();
  } catch (const std::system_error& failure) {
    throw std::runtime_error(std::string("the audio engine's thread did not start: ") + failure.what());
  }
}

TAudioEngine::~TAudioEngine() { Free(); }  // then worker_ runs the NULL transitions and ends

bool TAudioEngine::Init() {
  if (open_) return true;
  std::string failure;
  if (!StartGStreamer(&failure)) {
    failure_ = "GStreamer did not start: " + failure;
    return false;
  }
  GstElementFactory* factory = gst_element_factory_find(SinkFactory(output_.kind));
  if (factory == nullptr) {
    failure_ = std::string("the output's sink element is missing (") + SinkFactory(output_.kind) + ")";
    return false;
  }
  gst_object_unref(factory);
  failure_.clear();
  open_ = true;
  running_ = true;
  return true;
}

void TAudioEngine::Free() {
  while (!streams_.empty()) StreamFree(streams_.begin()->first);
  open_ = false;
  running_ = false;
}

void TAudioEngine::SetVolume(int level) {
  volume_ = std::clamp(level, 0, 100);
  for (auto& [handle, stream] : streams_) {
    g_object_set(stream->volume, "volume", volume_ / 100.0, nullptr);
  }
}

bool TAudioEngine::Start() {
  if (!open_) return false;
  running_ = true;
  for (auto& [handle, stream] : streams_) {
    {
      std::lock_guard lock(stream->mutex);
      if (stream->phase != Stream::Phase::Paused) continue;
      stream->phase = Stream::Phase::Playing;
    }
    worker_->Post([stream] { stream->SetState(GST_STATE_PLAYING); });
  }
  return true;
}

bool TAudioEngine::Stop() {
  if (!open_) return false;
  running_ = false;
  for (auto& [handle, stream] : streams_) {
    {
      std::lock_guard lock(stream->mutex);
      if (stream->phase != Stream::Phase::Playing && stream->phase != Stream::Phase::Refilling) continue;
      stream->phase = Stream::Phase::Paused;
    }
    worker_->Post([stream] { stream->SetState(GST_STATE_PAUSED); });
  }
  return true;
}

TStreamHandle TAudioEngine::StreamCreateURL(const std::string& url, TStreamCallback callback) {
  return Create(url, Path::General, std::move(callback));
}

TStreamHandle TAudioEngine::AacStreamCreateURL(const std::string& url, TStreamCallback callback) {
  return Create(url, Path::Aac, std::move(callback));
}

TStreamHandle TAudioEngine::Create(const std::string& url, Path path, TStreamCallback callback) {
  if (!open_) return 0;
  auto stream = std::make_shared<Stream>();
  stream->worker = worker_.get();
  stream->stall_limit = limits_.stall_limit;
  if (!Build(*stream, url, path)) {
    worker_->Post([stream] { stream->TearDown(); });
    return 0;
  }
  const TStreamHandle handle = ++last_handle_;
  stream->handle = handle;
  stream->callback = std::move(callback);
  gst_bus_set_sync_handler(stream->bus.get(), &PassToWorker, stream.get(), nullptr);
  streams_.emplace(handle, stream);
  worker_->Post([stream] {
    stream->connected = Worker::Clock::now();
    stream->last_byte = stream->connected.time_since_epoch().count();  // the first byte's wait counts
    stream->SetState(GST_STATE_PAUSED);
    stream->Watch();
  });
  const std::weak_ptr<Stream> watched = stream;
  worker_->At(Worker::Clock::now() + kOpenTimeout, [watched] {
    if (const auto stream = watched.lock()) {
      stream->Take(Stream::Report::TimedOut, "the stream gave no audio within " +
                                                 std::to_string(kOpenTimeout.count()) + " s");
    }
  });
  return handle;
}

bool TAudioEngine::Build(Stream& stream, const std::string& url, Path path) {
  GstElement* created = gst_pipeline_new(nullptr);
  if (created == nullptr) return false;
  // Sunk: the owner holds a full reference, not the floating one a parent would take.
  stream.pipeline.reset(GST_ELEMENT(gst_object_ref_sink(created)));
  GstElement* pipeline = stream.pipeline.get();
  stream.pipeline_object = GST_OBJECT(pipeline);
  stream.bus.reset(gst_element_get_bus(pipeline));

  GstElement* source = AddElement(pipeline, "souphttpsrc");
  GstElement* network_queue = AddElement(pipeline, "queue");
  GstElement* parser = path == Path::Aac ? AddElement(pipeline, "aacparse") : nullptr;
  GstElement* decoder = AddElement(pipeline, path == Path::Aac ? "avdec_aac" : "decodebin");
  GstElement* converter = AddElement(pipeline, "audioconvert");
  GstElement* resampler = AddElement(pipeline, "audioresample");
  GstElement* format = AddElement(pipeline, "capsfilter");
  // The decoders' frames (26 ms of MP3) gathered into fewer, larger buffers: each one
  // costs the reserve queue's thread, the volume, the tap and the sink a wake-up. Where the
  // element is missing the frames go as they are.
  GstElement* pieces = AddElement(pipeline, "audiobuffersplit");
  GstElement* reserve = AddElement(pipeline, "queue");
  stream.volume = AddElement(pipeline, "volume");
  GstElement* sink = AddElement(pipeline, SinkFactory(output_.kind));
  if (source == nullptr || network_queue == nullptr || (path == Path::Aac && parser == nullptr) ||
      decoder == nullptr || converter == nullptr || resampler == nullptr || format == nullptr ||
      reserve == nullptr || stream.volume == nullptr || sink == nullptr) {
    return false;
  }

  // No ICY metadata is asked for, so the bytes are the audio alone; the time-out bounds
  // the connection, the open as a whole is bounded below.
  // The engine's own watch ends a stalled stream and the player opens it again (the
  // source's retries ask for a Range, which icecast refuses); the source's time-out is a
  // backstop behind the stall limit.
  const auto backstop = std::chrono::duration_cast<std::chrono::seconds>(limits_.stall_limit).count() + 5;
  g_object_set(source, "location", url.c_str(), "iradio-mode", FALSE, "timeout",
               static_cast<guint>(backstop), "retries", 0, nullptr);
  // The first buffer passes at once, so neither queue adds a start delay. The network queue
  // only decouples the source; the reserve is kept decoded, where its length is exact.
  g_object_set(network_queue, "max-size-buffers", 0u, "max-size-time", guint64{0},
               "max-size-bytes", 1024u * 1024u, nullptr);
  const auto reserve_room = std::chrono::nanoseconds(TBufferPolicy::kMaxTarget + std::chrono::seconds(2));
  g_object_set(reserve, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
               static_cast<guint64>(reserve_room.count()), nullptr);
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                      G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, 44100,
                                      "channels", G_TYPE_INT, 2, nullptr);
  g_object_set(format, "caps", caps, nullptr);
  gst_caps_unref(caps);
  if (pieces != nullptr) gst_util_set_object_arg(G_OBJECT(pieces), "output-buffer-duration", kPieceDuration);
  g_object_set(stream.volume, "volume", volume_ / 100.0, nullptr);
  switch (output_.kind) {
    case TAudioOutput::Kind::Pulse:
      if (!output_.pulse_server.empty()) g_object_set(sink, "server", output_.pulse_server.c_str(), nullptr);
      if (!output_.pulse_device.empty()) g_object_set(sink, "device", output_.pulse_device.c_str(), nullptr);
      break;
    case TAudioOutput::Kind::Null:
      g_object_set(sink, "sync", TRUE, nullptr);
      break;
    case TAudioOutput::Kind::Default:
      break;
  }

  if (!gst_element_link(source, network_queue)) return false;
  if (path == Path::Aac) {
    if (!gst_element_link_many(network_queue, parser, decoder, converter, nullptr)) return false;
  } else {
    if (!gst_element_link(network_queue, decoder)) return false;
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&LinkDecodedPad), converter);
  }
  if (pieces != nullptr ? !gst_element_link_many(converter, resampler, format, pieces, reserve, nullptr)
                        : !gst_element_link_many(converter, resampler, format, reserve, nullptr)) {
    return false;
  }
  if (!gst_element_link_many(reserve, stream.volume, sink, nullptr)) return false;
  GstPadPtr source_output(gst_element_get_static_pad(source, "src"));
  gst_pad_add_probe(source_output.get(),
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &WatchSource, &stream, nullptr);
  GstPadPtr reserve_input(gst_element_get_static_pad(reserve, "sink"));
  gst_segment_init(&stream.reserve_segment, GST_FORMAT_TIME);
  gst_pad_add_probe(reserve_input.get(),
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &WatchDecoded, &stream, nullptr);
  stream.reserve_output.reset(gst_element_get_static_pad(reserve, "src"));
  stream.gathering_block = gst_pad_add_probe(stream.reserve_output.get(), GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM,
                                             nullptr, nullptr, nullptr);
  GstPadPtr volume_input(gst_element_get_static_pad(stream.volume, "sink"));
  gst_pad_add_probe(volume_input.get(), GST_PAD_PROBE_TYPE_BUFFER, &FeedTap, &stream.tap, nullptr);

  return true;
}

std::shared_ptr<TAudioEngine::Stream> TAudioEngine::Find(TStreamHandle handle) {
  const auto found = streams_.find(handle);
  return found == streams_.end() ? nullptr : found->second;
}

bool TAudioEngine::ChannelPlay(TStreamHandle handle) {
  const std::shared_ptr<Stream> stream = Find(handle);
  if (stream == nullptr || !running_) return false;
  {
    std::lock_guard lock(stream->mutex);
    if (stream->phase != Stream::Phase::Ready && stream->phase != Stream::Phase::Playing) return false;
    stream->phase = Stream::Phase::Playing;
  }
  worker_->Post([stream] { stream->SetState(GST_STATE_PLAYING); });
  return true;
}

bool TAudioEngine::StreamFree(TStreamHandle handle) {
  const auto found = streams_.find(handle);
  if (found == streams_.end()) return false;
  std::shared_ptr<Stream> stream = std::move(found->second);
  streams_.erase(found);
  {
    std::lock_guard lock(stream->callback_mutex);  // waits for a callback that runs now
    stream->callback = nullptr;
  }
  worker_->Post([stream = std::move(stream)] { stream->TearDown(); });
  return true;
}

TChannelState TAudioEngine::ChannelIsActive(TStreamHandle handle) {
  const std::shared_ptr<Stream> stream = Find(handle);
  if (stream == nullptr) return TChannelState::Stopped;
  std::lock_guard lock(stream->mutex);
  switch (stream->phase) {
    case Stream::Phase::Playing:
    case Stream::Phase::Refilling:
      return TChannelState::Playing;
    case Stream::Phase::Paused:
      return TChannelState::Paused;
    default:
      return TChannelState::Stopped;
  }
}

bool TAudioEngine::ChannelGetFFT(TStreamHandle handle, std::span<float, kFftBins> magnitudes) {
  const std::shared_ptr<Stream> stream = Find(handle);
  if (stream == nullptr) return false;
  stream->tap.Spectrum(magnitudes);
  return true;
}

}  // namespace tavimo
