// SPDX-License-Identifier: GPL-3.0-or-later
// Pages opened in the desktop's own web browser (the help menu's web commands).
// Tested by tests/app/browser/browser_pane_test.cpp.
#pragma once

#include <QString>

namespace tavimo {

// Asks the desktop (GIO's default handler of the scheme) to open `address`; the message
// for the status bar, with GIO's reason, when nothing can open it; empty when it was
// handed over.
QString OpenInDesktopBrowser(const QString& address);

}  // namespace tavimo
