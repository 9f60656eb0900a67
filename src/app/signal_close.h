// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT close the main window as the exit command does, so a logout or a
// test's kill ends the program in its normal order. Tested by tests/app/end_to_end.py.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace tavimo {

class TSignalClose : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; `close` runs on the thread that owns this object.
  explicit TSignalClose(std::function<void()> close, QObject* parent = nullptr);
  ~TSignalClose() override;  // restores the default handlers

 private:
  std::function<void()> close_;
  int fds_[2] = {-1, -1};  // the handler writes a byte to fds_[1]
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tavimo
