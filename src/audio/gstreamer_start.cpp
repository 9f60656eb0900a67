// SPDX-License-Identifier: GPL-3.0-or-later
// StartGStreamer over gst_init_check, which holds a lock of its own while it initialises;
// the registry cache looked for by name, as GStreamer names it.
#include "audio/gstreamer_start.h"

#include <gst/gst.h>

#include <filesystem>
#include <system_error>

#include "process/thread_signals.h"

namespace tavimo {

bool StartGStreamer(std::string* failure) {
  GError* error = nullptr;
  if (gst_init_check(nullptr, nullptr, &error)) return true;
  if (failure != nullptr)
    *failure = error != nullptr && error->message != nullptr ? error->message : "gst_init failed";
  if (error != nullptr) g_error_free(error);
  return false;
}

bool GStreamerRegistryCached() {
  std::error_code failed;
  for (const char* variable : {"GST_REGISTRY_1_0", "GST_REGISTRY"})
    if (const char* path = g_getenv(variable); path != nullptr && *path != '\0')
      return std::filesystem::is_regular_file(path, failed);
  // registry.<the processor GStreamer was built for>.bin
  const std::filesystem::path folder = std::filesystem::path(g_get_user_cache_dir()) / "gstreamer-1.0";
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("registry.") && name.ends_with(".bin") && entry->is_regular_file(failed)) return true;
  }
  return false;
}

TGStreamerRegistryBuild::TGStreamerRegistryBuild() {
  if (GStreamerRegistryCached()) return;
  try {
    thread_ = std::thread([] {
      BlockShutdownSignals();
      StartGStreamer();  // a failure is told by the first stream that needs GStreamer
    });
  } catch (const std::system_error&) {
  }
}

TGStreamerRegistryBuild::~TGStreamerRegistryBuild() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavimo
