// Move-only owners of the GStreamer objects the engine keeps: elements, buses, pads and the
// FFT state. Used by audio_engine.cpp and fft_tap.cpp.
#pragma once

#include <gst/fft/gstfftf32.h>
#include <gst/gst.h>

#include <memory>

namespace tavimo {

struct GstObjectDeleter {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
using GstElementPtr = std::unique_ptr<GstElement, GstObjectDeleter>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectDeleter>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectDeleter>;

struct GstMessageDeleter {
  void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageDeleter>;

struct GstFftDeleter {
  void operator()(GstFFTF32* fft) const { gst_fft_f32_free(fft); }
};
using GstFftPtr = std::unique_ptr<GstFFTF32, GstFftDeleter>;

}  // namespace tavimo
