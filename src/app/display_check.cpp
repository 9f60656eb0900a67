// SPDX-License-Identifier: GPL-3.0-or-later
// The display check: Wayland by a connection to the compositor's socket, X by xcb's.
#include "app/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tavimo {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// libwayland's rule: WAYLAND_DISPLAY (by default "wayland-0") is a path, or a name in
// XDG_RUNTIME_DIR.
std::string CheckWayland() {
  std::string display(Variable("WAYLAND_DISPLAY"));
  if (display.empty()) display = "wayland-0";
  std::string path = display;
  if (display.front() != '/') {
    const std::string_view runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime.empty())
      return "tavimo: cannot open the Wayland display \"" + display + "\" (XDG_RUNTIME_DIR is not set)";
    path = std::string(runtime) + "/" + display;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return "tavimo: the Wayland display's path is too long: " + path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "tavimo: cannot open the Wayland display \"" + display + "\"";
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  if (!connected) return "tavimo: cannot open the Wayland display \"" + display + "\" (no compositor at " + path + ")";
  return {};
}

}  // namespace

std::vector<std::string> QtPlatforms() {
  std::vector<std::string> platforms;
  std::string_view list = Variable("QT_QPA_PLATFORM");
  if (list.empty()) {
    if (!Variable("WAYLAND_DISPLAY").empty() || Variable("XDG_SESSION_TYPE") == "wayland")
      platforms.emplace_back("wayland");
    platforms.emplace_back("xcb");
    return platforms;
  }
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    // "wayland:option" and the like: the name is before the colon.
    std::string_view entry = list.substr(0, end);
    entry = entry.substr(0, entry.find(':'));
    if (!entry.empty()) platforms.emplace_back(entry);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return platforms;
}

TDisplayCheck::TDisplayCheck() {
  for (const std::string& platform : QtPlatforms()) {
    std::string reason;
    if (platform == "xcb") reason = CheckX();
    else if (platform.starts_with("wayland")) reason = CheckWayland();
    if (reason.empty()) {  // offscreen, vnc and the like need no display
      missing_.clear();
      return;
    }
    if (missing_.empty()) missing_ = std::move(reason);
  }
}

std::string TDisplayCheck::CheckX() {
  const std::string_view display = Variable("DISPLAY");
  if (display.empty()) return "tavimo: no display to open the window on (DISPLAY is not set)";
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);  // also frees a connection in error
    return "tavimo: cannot open the display \"" + std::string(display) + "\"";
  }
  Release();
  x_ = connection;
  return {};
}

void TDisplayCheck::Release() {
  if (x_ != nullptr) xcb_disconnect(x_);
  x_ = nullptr;
}

}  // namespace tavimo
