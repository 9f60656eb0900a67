// OpenPlaylistUrl over GIO's application registry and g_spawn (argument vectors, no shell).
#include "audio/media_player_handoff.h"

#include <gio/gio.h>

#include "text/cp932_convert.h"

namespace tavimo {

bool OpenPlaylistUrl(const std::string& url) {
  if (GAppInfo* application = g_app_info_get_default_for_type("audio/x-mpegurl", FALSE)) {
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch_uris(application, &uris, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    g_object_unref(application);
    if (launched) return true;
  }
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  GError* error = nullptr;
  const bool spawned = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                     nullptr, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return spawned;
}

bool ToolWMPPlayClick(const TLadioClass* station) {
  if (station == nullptr) return false;
  return OpenPlaylistUrl(Cp932ToUtf8(station->StreamURL()) + ".m3u");
}

}  // namespace tavimo
