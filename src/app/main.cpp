// SPDX-License-Identifier: GPL-3.0-or-later
// Tavimo's entry point: options, the display check, the application object, the session
// and its main window.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "app/window/form1.h"
#include "app/program/program_folders.h"
#include "app/program/program_options.h"
#include "app/program/version.h"
#include "app/session.h"
#include "app/signal_close.h"
#include "app/single_instance.h"
#include "app/tavimo_application.h"
#include "app/browser/web_engine_setup.h"
#include "process/thread_signals.h"
#include "http/curl_global.h"

namespace {

// The windows from creation to destruction, in the program's order; the exit code.
int RunWindows(const tavimo::TProgramOptions& options, tavimo::TSingleInstance& instance,
               bool& recordings_ended) {
  tavimo::TSession session(options);
  int code = 0;
  {
    tavimo::TForm1 form(session);
    // The program ends when its main window closes, and only then: Qt's own rule (quit when
    // the last primary window closes) depends on how each dialog was closed or hidden and on
    // the platform, and a loop it failed to end took no second close of the hidden window.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&form, &tavimo::TForm1::Closed, &form, [] { QCoreApplication::exit(0); });
    tavimo::TSignalClose close_on_signal([&form] {
      // A window already closed gets no second close event: the loop is told to end anyway.
      form.close();
      QCoreApplication::exit(0);
    });
    // Once, and not over a failure the start already shows (which names its file).
    if (session.StartErrors().empty())
      form.ShowFailure(QString::fromStdString(tavimo::ProgramFolderNotice(session.Folders())));
    QObject::connect(&instance, &tavimo::TSingleInstance::RaiseRequested, &form,
                     &tavimo::TForm1::BringToFront);
    form.show();
    // The keyboard goes to the new window, also where no window manager hands it over.
    form.activateWindow();
    code = QApplication::exec();
    session.End();
  }
  recordings_ended = session.RecordingsEnded();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Big blocks (a downloaded headline, the merge's vectors) come from the system and go back
  // to it whole when freed. By default glibc raises this threshold past the size of the first
  // such block freed, and later headlines then come from the heap, where the holes they leave
  // among the stations kept the resident size growing over the first refreshes.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // Before any thread: our worker threads block the shutdown signals, and what any thread
  // starts must still be stoppable. Qt's, GStreamer's and the web engine's threads keep the
  // start mask (the handler may run on any of them: it only writes to a socket).
  tavimo::KeepShutdownSignalsForChildren();
  std::string error;
  const auto options =
      tavimo::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options->Help) {
    const auto folders = tavimo::LocateProgramFolders(tavimo::RunningExecutableFolder());
    std::printf("%s%s", tavimo::UsageText().c_str(), tavimo::ProgramFoldersHelp(folders).c_str());
    return 0;
  }
  if (options->Version) {
    std::printf("%s\n", tavimo::ProductVersion());
    return 0;
  }
  tavimo::TDisplayCheck display;
  if (!display.Missing().empty()) {
    std::fprintf(stderr, "%s\n", display.Missing().c_str());
    return 1;
  }

  tavimo::CurlGlobal curl;
  // Qt sees no options of its own: only ours are taken.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  tavimo::PrepareWebEngine();
  tavimo::TApplication application(qt_argc, qt_argv);
  display.Release();  // Qt has its own connection now
  QGuiApplication::setDesktopFileName(QString::fromLatin1(tavimo::kApplicationId));

  // A later start on the same program folder brings the running window to the front; one
  // while the running copy ends waits for it and starts.
  const std::string program_folder = tavimo::FindProgramFolders(*options).ProgramFolder;
  tavimo::TSingleInstance instance(program_folder);
  switch (instance.ClaimOrRaise()) {
    case tavimo::TSingleInstance::Start::Claimed:
      break;
    case tavimo::TSingleInstance::Start::Raised:
      return 0;
    case tavimo::TSingleInstance::Start::NoAnswer:
      std::fprintf(stderr, "tavimo: another copy runs on %s and does not answer\n", program_folder.c_str());
      return 1;
  }
  // The end begins as the event loop is left.
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &instance,
                   &tavimo::TSingleInstance::StopAnswering);

  bool recordings_ended = true;
  const int code = RunWindows(*options, instance, recordings_ended);
  if (!recordings_ended) {
    // A recording thread still uses the HTTP library: leave without tearing it down.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
