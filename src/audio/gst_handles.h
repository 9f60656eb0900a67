// SPDX-License-Identifier: GPL-3.0-or-later
// Move-only owners of the GStreamer objects the engine keeps: elements, buses and pads.
// Used by audio_engine.cpp.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace tavimo {

struct GstObjectDeleter {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
using GstElementPtr = std::unique_ptr<GstElement, GstObjectDeleter>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectDeleter>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectDeleter>;

}  // namespace tavimo
