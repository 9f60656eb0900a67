// SPDX-License-Identifier: GPL-3.0-or-later
// OpenPlaylistUrl over GIO's application registry and g_spawn (argument vectors, no shell).
#include "audio/media_player_handoff.h"

#include <gio/gio.h>

#include "text/cp932_convert.h"

namespace tavimo {
namespace {

// The error's text, freed; `fallback` when GLib gave none.
std::string TakeError(GError* error, const char* fallback) {
  if (error == nullptr) return fallback;
  std::string text = error->message != nullptr ? error->message : fallback;
  g_error_free(error);
  return text;
}

}  // namespace

std::string OpenPlaylistUrl(const std::string& url) {
  std::string failure;
  if (GAppInfo* application = g_app_info_get_default_for_type("audio/x-mpegurl", FALSE)) {
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch_uris(application, &uris, nullptr, &error);
    g_object_unref(application);
    if (launched) {
      if (error != nullptr) g_error_free(error);
      return {};
    }
    failure = TakeError(error, "the playlist application did not start") + "; ";
  }
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  GError* error = nullptr;
  if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
    if (error != nullptr) g_error_free(error);
    return {};
  }
  return failure + TakeError(error, "xdg-open did not start");
}

std::string HandOffToMediaPlayer(const TLadioClass* station) {
  if (station == nullptr) return {};
  return OpenPlaylistUrl(Cp932ToUtf8(station->StreamURL()) + ".m3u");
}

}  // namespace tavimo
