// SPDX-License-Identifier: GPL-3.0-or-later
// The session's start and its one order of the end.
#include "app/session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/input_blocker.h"
#include "app/mpris/mpris_service.h"
#include "audio/download_thread.h"
#include "directory/headline_settings.h"

namespace tavimo {
namespace {

void ReportOnStderr(const std::string& message) {
  std::fprintf(stderr, "tavimo: %s\n", message.c_str());
}

}  // namespace

TSession::TSession(TProgramOptions options, TAudioOutput output)
    : options_(std::move(options)),
      folders_(FindProgramFolders(options_)),
      store_(EventsFileName(folders_.ProgramFolder)),
      history_(folders_.HistoryFile),
      recorder_(folders_.RecordingFolder),
      rule_actions_(rules_, recorder_, history_, disk_guard_),
      alert_player_(std::make_unique<TAlertPlayer>()),
      player_(std::make_unique<TStreamPlayer>(std::move(output))),
      mpris_(std::make_unique<TMprisService>(*player_)) {
  mpris_->Register();  // without a session bus the program runs without it
  std::string settings_error;
  settings_ = ReadProgramSettings(SettingsFileName(folders_.ProgramFolder), settings_error);
  recorder_.SetReconnect(settings_.RecordingReconnect);
  // What was notified before this start is not notified again for the same broadcast.
  rule_actions_.SetNotifiedBefore(NotifiedBroadcasts(history_.Read()));
  std::string load_error = store_.Load(rules_);
  // Said now, while the user can still keep the rules elsewhere, not only when the end fails.
  std::string save_problem = store_.SaveProblem();
  for (std::string error : {std::move(settings_error), std::move(load_error), std::move(save_problem)}) {
    if (error.empty()) continue;
    ReportOnStderr(error);
    start_errors_.push_back(std::move(error));
  }
}

TSession::~TSession() { End(); }

void TSession::AttachWindow(TSessionWindow& window) {
  window_ = &window;
  rule_actions_.AttachDesktop(&window);
  refresh_ = std::make_unique<THeadlineRefresh>(window, rule_actions_, table_,
                                                options_.HeadlineUrl(), HeadlineHttpSettings());
}

void TSession::DetachWindow() {
  WaitForListThread();
  refresh_.reset();
  rule_actions_.AttachDesktop(nullptr);
  window_ = nullptr;
}

void TSession::WaitForListThread() {
  if (!refresh_) return;
  // Every step the download queues is handled as soon as it arrives; the tick only bounds
  // the wait when the download ends without one.
  QTimer tick;
  tick.start(10);
  refresh_->WaitForListThread([] {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  });
}

void TSession::End() {
  if (ended_) return;
  ended_ = true;
  input_blocker_ = std::make_unique<TInputBlocker>();
  if (window_ != nullptr) window_->EndBegins();
  // The merge runs the rules, which start recordings: it ends before they are asked to.
  DetachWindow();
  EndRecordings();
  // The sound stops (a stream still opening is given up); the output closes with the session.
  player_->Stop();
  if (const std::string error = store_.Save(rules_); !error.empty()) ReportOnStderr(error);
}

void TSession::EndRecordings() {
  {
    std::lock_guard lock(table_.Mutex());
    for (int i = 0; i < table_.Count(); ++i) recorder_.StopRecording(table_.Record(i));
  }
  // Recordings of stations that left the headline asked to end when their records went.
  recordings_ended_ = TDownloadThread::WaitForAllThreads(kRecordingsWait);
  if (!recordings_ended_)
    ReportOnStderr("recordings still running after " + std::to_string(kRecordingsWait.count()) +
                   " s; leaving without waiting for them");
}

}  // namespace tavimo
