// TAudioEngine: one GStreamer pipeline per stream, souphttpsrc ! queue ! decoder !
// audioconvert ! audioresample ! 44.1 kHz stereo float ! volume ! sink, with a buffer probe
// in front of the volume that feeds the stream's FFT tap.
#include "audio/audio_engine.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "audio/gst_handles.h"

namespace tavimo {

struct TAudioEngine::Stream {
  TFftTap tap;  // declared first: the probe that feeds it is gone before it is
  GstElementPtr pipeline;
  GstElement* volume = nullptr;  // owned by the pipeline
  GstBusPtr bus;
  bool played = false;
  bool paused_by_stop = false;
  bool ended = false;

  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // NULL joins the streaming threads, so no probe runs once it returns.
  ~Stream() {
    if (pipeline) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  }

  // Takes the end of stream and errors off the bus.
  void Poll() {
    while (GstMessagePtr message{gst_bus_pop_filtered(
               bus.get(), static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))}) {
      ended = true;
    }
  }
};

namespace {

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

}  // namespace

TAudioEngine::TAudioEngine(TAudioOutput output) : output_(std::move(output)) {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    const std::string message = error != nullptr ? error->message : "gst_init failed";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error(message);
  }
}

TAudioEngine::~TAudioEngine() { Free(); }

bool TAudioEngine::Init() {
  GstElementFactory* factory = gst_element_factory_find(SinkFactory(output_.kind));
  if (factory == nullptr) return false;
  gst_object_unref(factory);
  open_ = true;
  running_ = true;
  return true;
}

void TAudioEngine::Free() {
  streams_.clear();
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
    if (!stream->paused_by_stop) continue;
    stream->paused_by_stop = false;
    gst_element_set_state(stream->pipeline.get(), GST_STATE_PLAYING);
  }
  return true;
}

bool TAudioEngine::Stop() {
  if (!open_) return false;
  running_ = false;
  for (auto& [handle, stream] : streams_) {
    stream->Poll();
    if (!stream->played || stream->ended || stream->paused_by_stop) continue;
    stream->paused_by_stop = true;
    gst_element_set_state(stream->pipeline.get(), GST_STATE_PAUSED);
  }
  return true;
}

TStreamHandle TAudioEngine::StreamCreateURL(const std::string& url) {
  return Create(url, Path::General);
}

TStreamHandle TAudioEngine::AacStreamCreateURL(const std::string& url) {
  return Create(url, Path::Aac);
}

TStreamHandle TAudioEngine::Create(const std::string& url, Path path) {
  if (!open_) return 0;
  auto stream = std::make_unique<Stream>();
  if (!Build(*stream, url, path) || !WaitUntilReady(*stream)) return 0;
  const TStreamHandle handle = ++last_handle_;
  streams_.emplace(handle, std::move(stream));
  return handle;
}

bool TAudioEngine::Build(Stream& stream, const std::string& url, Path path) {
  stream.pipeline.reset(gst_pipeline_new(nullptr));
  if (!stream.pipeline) return false;
  GstElement* pipeline = stream.pipeline.get();
  stream.bus.reset(gst_element_get_bus(pipeline));

  GstElement* source = AddElement(pipeline, "souphttpsrc");
  GstElement* network_queue = AddElement(pipeline, "queue");
  GstElement* parser = path == Path::Aac ? AddElement(pipeline, "aacparse") : nullptr;
  GstElement* decoder = AddElement(pipeline, path == Path::Aac ? "avdec_aac" : "decodebin");
  GstElement* converter = AddElement(pipeline, "audioconvert");
  GstElement* resampler = AddElement(pipeline, "audioresample");
  GstElement* format = AddElement(pipeline, "capsfilter");
  stream.volume = AddElement(pipeline, "volume");
  GstElement* sink = AddElement(pipeline, SinkFactory(output_.kind));
  if (source == nullptr || network_queue == nullptr || (path == Path::Aac && parser == nullptr) ||
      decoder == nullptr || converter == nullptr || resampler == nullptr || format == nullptr ||
      stream.volume == nullptr || sink == nullptr) {
    return false;
  }

  // No ICY metadata is asked for, so the bytes are the audio alone; the time-out bounds
  // the connection, the open as a whole is bounded below.
  g_object_set(source, "location", url.c_str(), "iradio-mode", FALSE, "timeout", 5u, nullptr);
  // Room for network jitter; the first buffer passes at once, so it adds no start delay.
  g_object_set(network_queue, "max-size-buffers", 0u, "max-size-time", guint64{0},
               "max-size-bytes", 1024u * 1024u, nullptr);
  GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                      G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, 44100,
                                      "channels", G_TYPE_INT, 2, nullptr);
  g_object_set(format, "caps", caps, nullptr);
  gst_caps_unref(caps);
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
  if (!gst_element_link_many(converter, resampler, format, stream.volume, sink, nullptr)) return false;
  GstPadPtr volume_input(gst_element_get_static_pad(stream.volume, "sink"));
  gst_pad_add_probe(volume_input.get(), GST_PAD_PROBE_TYPE_BUFFER, &FeedTap, &stream.tap, nullptr);

  return true;
}

// Ready once the sink holds its first buffer (preroll); false when the stream fails or the
// limit passes first.
bool TAudioEngine::WaitUntilReady(Stream& stream) {
  GstElement* pipeline = stream.pipeline.get();
  if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return false;
  const auto deadline = std::chrono::steady_clock::now() + kOpenTimeout;
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    GstMessagePtr message{gst_bus_timed_pop_filtered(
        stream.bus.get(), std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(),
        static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS))};
    if (!message) return false;
    if (GST_MESSAGE_TYPE(message.get()) != GST_MESSAGE_ASYNC_DONE) return false;
    if (GST_MESSAGE_SRC(message.get()) == GST_OBJECT(pipeline)) return true;
  }
}

TAudioEngine::Stream* TAudioEngine::Find(TStreamHandle handle) {
  const auto found = streams_.find(handle);
  return found == streams_.end() ? nullptr : found->second.get();
}

bool TAudioEngine::ChannelPlay(TStreamHandle handle) {
  Stream* stream = Find(handle);
  if (stream == nullptr || !running_) return false;
  stream->Poll();
  if (stream->ended) return false;
  if (gst_element_set_state(stream->pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return false;
  }
  stream->played = true;
  return true;
}

bool TAudioEngine::StreamFree(TStreamHandle handle) { return streams_.erase(handle) > 0; }

TChannelState TAudioEngine::ChannelIsActive(TStreamHandle handle) {
  Stream* stream = Find(handle);
  if (stream == nullptr) return TChannelState::Stopped;
  stream->Poll();
  if (stream->ended || !stream->played) return TChannelState::Stopped;
  return stream->paused_by_stop ? TChannelState::Paused : TChannelState::Playing;
}

bool TAudioEngine::ChannelGetFFT(TStreamHandle handle, std::span<float, kFftBins> magnitudes) {
  Stream* stream = Find(handle);
  if (stream == nullptr) return false;
  stream->tap.Spectrum(magnitudes);
  return true;
}

}  // namespace tavimo
