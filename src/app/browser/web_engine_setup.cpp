// PrepareWebEngine.
#include "app/browser/web_engine_setup.h"

#include <unistd.h>

#include <cstdlib>

namespace tavimo {

void PrepareWebEngine() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

}  // namespace tavimo
