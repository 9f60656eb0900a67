// SPDX-License-Identifier: GPL-3.0-or-later
// PrepareWebEngine.
#include "app/browser/web_engine_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tavimo {

void PrepareWebEngine() {
  std::string flags = "--js-flags=--max-old-space-size=" + std::to_string(kPageScriptHeapMiB);
  if (const char* given = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); given != nullptr && *given != '\0')
    flags += std::string(" ") + given;
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

}  // namespace tavimo
