// TSingleInstance: one running copy per program folder, since two copies would write one
// Events.ini. A later start asks the running copy to come to the front and leaves.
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
  explicit TSingleInstance(const std::string& program_folder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when no other copy runs on the folder; this one then answers later starts.
  bool Claim();
  // Asks the copy that runs on the folder to show its window; false when none answers
  // within `timeout_ms`.
  bool RaiseRunning(int timeout_ms = 3000) const;

 signals:
  void RaiseRequested();

 private:
  void AnswerLaterStart();

  QLockFile lock_;
  QString server_name_;  // a socket in the user's runtime folder
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace tavimo
