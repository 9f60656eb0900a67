// Catching what escapes the event handlers.
#include "app/tavimo_application.h"

#include <cstdio>
#include <exception>

#include "stationlist/qt_text.h"

namespace tavimo {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // Messages of the core are CP932 text, like every string inside the program.
    const QString message = FromCp932(error.what());
    if (OnException)
      OnException(message);
    else
      std::fprintf(stderr, "tavimo: %s\n", message.toLocal8Bit().constData());
  }
  return false;
}

}  // namespace tavimo
