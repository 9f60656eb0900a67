// SPDX-License-Identifier: GPL-3.0-or-later
// TSingleInstance: one running copy per program folder, since two copies would write one
// Events.ini. A later start asks the running copy to come to the front and leaves; a copy
// that is ending answers no more, and a start then waits for it to free the folder.
// Tested by tests/app/single_instance_test.cpp and tests/app/install_end_to_end.py.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace tavimo {

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // How long a start waits for a copy that is ending (its end waits up to five seconds
  // for recordings) or still starting.
  static constexpr int kStartWaitMs = 10000;

  explicit TSingleInstance(const std::string& program_folder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when no other copy runs on the folder; this one then answers later starts.
  bool Claim();
  // Asks the copy that runs on the folder to show its window; false when none has said so
  // within `timeout_ms` (also one that began its end meanwhile). Runs the event loop while
  // it waits.
  bool RaiseRunning(int timeout_ms = 3000) const;

  // A start: the folder claimed, the running copy raised, or neither within `timeout_ms`
  // (a copy that holds the folder and answers nothing). Claims as soon as a copy that is
  // ending has freed the folder. Runs the event loop while it waits.
  enum class Start { Claimed, Raised, NoAnswer };
  Start ClaimOrRaise(int timeout_ms = kStartWaitMs);

  // The end has begun: later starts are no longer answered, so they wait for the folder
  // instead of raising a window that is closing.
  void StopAnswering();

 signals:
  void RaiseRequested();

 private:
  void AnswerLaterStart();
  // One request to raise, waiting at most `wait_ms` for the running copy's answer.
  bool AskToRaise(int wait_ms) const;

  QLockFile lock_;
  QString server_name_;  // a socket in the user's runtime folder
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace tavimo
