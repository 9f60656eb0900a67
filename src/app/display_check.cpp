// The display check: Wayland by its variable, X by a test connection.
#include "app/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace tavimo {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string CheckX() {
  const std::string_view display = Variable("DISPLAY");
  if (display.empty()) return "tavimo: no display to open the window on (DISPLAY is not set)";
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);  // also frees a connection in error
  if (failed) return "tavimo: cannot open the display \"" + std::string(display) + "\"";
  return {};
}

}  // namespace

std::string MissingDisplay() {
  const std::string_view platform = Variable("QT_QPA_PLATFORM");
  if (platform.starts_with("xcb")) return CheckX();
  if (platform.starts_with("wayland"))
    return Variable("WAYLAND_DISPLAY").empty()
               ? "tavimo: no display to open the window on (WAYLAND_DISPLAY is not set)"
               : std::string();
  if (!platform.empty()) return {};  // offscreen, vnc and the like need no display
  if (!Variable("WAYLAND_DISPLAY").empty()) return {};
  return CheckX();
}

}  // namespace tavimo
