// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of table tasks: a short retry timer runs while any wait.
#include "stationlist/table_tasks.h"

namespace tavimo {

TTableTasks::TTableTasks(std::recursive_mutex& table_mutex, QObject* parent)
    : QObject(parent), table_mutex_(table_mutex) {
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &TTableTasks::RunWaiting);
}

void TTableTasks::Run(std::function<void()> task) {
  queue_.push_back(std::move(task));
  if (queue_.size() == 1) RunWaiting();
}

void TTableTasks::RunWaiting() {
  std::unique_lock lock(table_mutex_, std::try_to_lock);
  if (!lock.owns_lock()) {
    retry_.start();
    return;
  }
  retry_.stop();
  // A task may give another; it runs in this pass, after the ones before it.
  while (!queue_.empty()) {
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    task();
  }
}

}  // namespace tavimo
