// SPDX-License-Identifier: GPL-3.0-or-later
// TTableTasks: the window's work that needs the station table, run on the user-interface
// thread with the table locked: at once when the table is free, else queued and run in the
// order given as soon as the merge lets go of it. The window's thread never waits for a
// merge, and no action the user started is dropped because one runs.
// Tested by tests/stationlist/table_tasks_test.cpp and tests/app/window/form1_test.cpp.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <mutex>

namespace tavimo {

class TTableTasks : public QObject {
 public:
  // How often a queued task tries the table again.
  static constexpr int kRetryMs = 2;

  explicit TTableTasks(std::recursive_mutex& table_mutex, QObject* parent = nullptr);

  // On the user-interface thread. `task` runs with the table locked; it must not wait for
  // another thread. A task given while others wait runs after them.
  void Run(std::function<void()> task);
  bool Waiting() const { return !queue_.empty(); }

 private:
  void RunWaiting();

  std::recursive_mutex& table_mutex_;
  std::deque<std::function<void()>> queue_;
  QTimer retry_;
};

}  // namespace tavimo
