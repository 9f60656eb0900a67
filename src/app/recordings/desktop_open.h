// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a recording, or the folder that holds it, in the desktop's default application
// for its type, through GIO (no shell, no helper program). Tested by
// tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <QString>

namespace tavimo {

// Why nothing was opened: a short text for the window, and the library's own words.
struct TOpenFailure {
  QString Text;    // empty: the file or folder was handed to an application
  QString Detail;  // GIO's message, for the tool tip and stderr
};

// Hands the file or folder at `path` (UTF-8, absolute) to the default application of its
// content type (the file manager for a folder). Does not wait for the application.
TOpenFailure OpenWithDesktop(const QString& path);

}  // namespace tavimo
