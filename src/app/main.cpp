// Tavimo's entry point: options, the application object, the main window and the order of
// start and end.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "app/form1.h"
#include "app/program_options.h"
#include "app/signal_close.h"
#include "app/tavimo_application.h"
#include "audio/download_thread.h"
#include "events/event_dlg.h"
#include "events/event_list.h"
#include "http/curl_global.h"

namespace {

// The windows from creation to destruction, in the program's order; the exit code.
int RunWindows(const tavimo::TProgramOptions& options) {
  // The event editor's rule list outlives the window, whose painter and merges read it.
  tavimo::TEventList rules;
  tavimo::TForm1 form(options);
  form.SetRules(rules);
  // The editor loads Events.ini when it is created and saves it when it is destroyed.
  auto event_dlg = std::make_unique<tavimo::TEventDlg>(
      rules, form.Table(), form.ProgramFolder,
      [&form](const std::string& message) {
        form.ApplicationEvents1Exception(QString::fromStdString(message));
      },
      [&form] { form.ListModel->Repaint(); }, &form);
  form.EventDlg = event_dlg.get();

  tavimo::TSignalClose close_on_signal([&form] { form.close(); });
  form.show();
  const int code = QApplication::exec();
  // A running download's merge still runs the rules: it ends before the editor saves them.
  form.WaitForListThread();
  form.EventDlg = nullptr;
  event_dlg.reset();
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

  tavimo::CurlGlobal curl;
  // Qt sees no options of its own: only --directory is taken.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  tavimo::TApplication application(qt_argc, qt_argv);

  const int code = RunWindows(*options);
  // The station records have asked their recordings to end; none may outlive the HTTP
  // library, and a stalled one ends within about a second.
  tavimo::TDownloadThread::WaitForAllThreads(std::chrono::seconds(3));
  return code;
}
