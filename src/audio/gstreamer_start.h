// SPDX-License-Identifier: GPL-3.0-or-later
// GStreamer starts when the program first needs it (the first stream, the first alert), not
// with the program: its start reads the plugin registry, which costs the window's thread
// some milliseconds and the process some megabytes that a user who only reads the list never
// needs. A home without the registry cache is the exception: building it takes a fifth of a
// second, so it is built at once, beside the window, and the first sound does not wait for it.
// Tested by tests/audio/gstreamer_start_test.cpp.
#pragma once

#include <string>
#include <thread>

namespace tavimo {

// Initialises GStreamer for the process; later calls return at once, and a call while another
// thread initialises it waits for that. False, with GStreamer's reason in `failure` when it
// is given, when GStreamer cannot start.
bool StartGStreamer(std::string* failure = nullptr);

// True when the user's plugin registry cache exists where GStreamer looks for it
// (GST_REGISTRY_1_0, GST_REGISTRY, else registry.*.bin in the user's cache folder).
bool GStreamerRegistryCached();

// While it lives, GStreamer starts on a thread of its own when the registry cache is missing
// (or its thread cannot start: then the first StartGStreamer builds it). The destructor
// waits for that start.
class TGStreamerRegistryBuild {
 public:
  TGStreamerRegistryBuild();
  ~TGStreamerRegistryBuild();
  TGStreamerRegistryBuild(const TGStreamerRegistryBuild&) = delete;
  TGStreamerRegistryBuild& operator=(const TGStreamerRegistryBuild&) = delete;

 private:
  std::thread thread_;
};

}  // namespace tavimo
