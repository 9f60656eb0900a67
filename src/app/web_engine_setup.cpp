// PrepareWebEngine.
#include "app/web_engine_setup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>

namespace tavimo {

void PrepareWebEngine() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace tavimo
