// Tavimo's entry point: options, the display check, the application object, the session
// and its main window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "app/form1.h"
#include "app/program_options.h"
#include "app/session.h"
#include "app/signal_close.h"
#include "app/tavimo_application.h"
#include "app/web_engine_setup.h"
#include "directory/thread_signals.h"
#include "http/curl_global.h"

namespace {

// The windows from creation to destruction, in the program's order; the exit code.
int RunWindows(const tavimo::TProgramOptions& options, bool& recordings_ended) {
  tavimo::TSession session(options);
  int code = 0;
  {
    tavimo::TForm1 form(session);
    tavimo::TSignalClose close_on_signal([&form] { form.close(); });
    form.show();
    code = QApplication::exec();
    session.End();
  }
  recordings_ended = session.RecordingsEnded();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      tavimo::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (const std::string missing = tavimo::MissingDisplay(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return 1;
  }

  // Threads started from here on (Qt's, GStreamer's, ours) leave the shutdown signals to
  // this one, which unblocks them when its handler is in place.
  tavimo::BlockShutdownSignals();
  tavimo::CurlGlobal curl;
  // Qt sees no options of its own: only --directory is taken.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  tavimo::PrepareWebEngine();
  tavimo::TApplication application(qt_argc, qt_argv);

  bool recordings_ended = true;
  const int code = RunWindows(*options, recordings_ended);
  if (!recordings_ended) {
    // A recording thread still uses the HTTP library: leave without tearing it down.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
