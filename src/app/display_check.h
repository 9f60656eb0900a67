// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the program has a display to open its window on, asked before Qt is, so that a
// missing or unreachable display ends in one line instead of Qt's abort. Tested by
// tests/app/end_to_end.py and tests/app/wayland_end_to_end.py.
#pragma once

#include <string>
#include <vector>

struct xcb_connection_t;

namespace tavimo {

// The platforms Debian's Qt 6.4 tries, in order (as tried out with its plugins): the list in
// QT_QPA_PLATFORM ("wayland;xcb") when it is set; else wayland and then xcb when
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland" (whatever the desktop); else xcb.
std::vector<std::string> QtPlatforms();

// The check, once: empty Missing() when one of QtPlatforms() can open a window (Wayland: the
// compositor's socket takes a connection; X: xcb connects; any other platform is taken as it
// is); otherwise the one-line reason of the first one. An X connection stays open until
// Release() or the end: an X server whose last client leaves resets, and refuses a
// connection made meanwhile, as Qt's right after the check would be.
class TDisplayCheck {
 public:
  TDisplayCheck();
  ~TDisplayCheck() { Release(); }
  TDisplayCheck(const TDisplayCheck&) = delete;
  TDisplayCheck& operator=(const TDisplayCheck&) = delete;

  const std::string& Missing() const { return missing_; }
  void Release();

 private:
  std::string CheckX();

  std::string missing_;
  xcb_connection_t* x_ = nullptr;
};

}  // namespace tavimo
