// SPDX-License-Identifier: GPL-3.0-or-later
// What the session asks of the main window: the merge's steps, what the rules hand to the
// desktop, and to go quiet when the end begins. Implemented by TForm1; tested through
// tests/app/session_test.cpp.
#pragma once

#include "app/notices/desktop_notices.h"
#include "directory/list_window.h"

namespace tavimo {

class TSessionWindow : public TListWindow, public TDesktopNotices {
 public:
  // No timer of the window fires and no control acts after this returns.
  virtual void EndBegins() = 0;
};

}  // namespace tavimo
