// SPDX-License-Identifier: GPL-3.0-or-later
// A station list window for tests: the thread that constructs it plays the user-interface
// thread (synchronized steps queue up until it pumps them, as a window's message loop
// would), and it keeps the selection state the main window keeps, so the merge's steps can
// be checked. It records every step it runs. TestRules stands in for the rule step and logs
// the stations handed to it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "directory/list_window.h"
#include "directory/station_rules.h"
#include "directory/station_table.h"

namespace tavimo::testing {

class TestListWindow : public TListWindow {
 public:
  explicit TestListWindow(TStationTable& table) : table_(table), ui_thread_(std::this_thread::get_id()) {}

  // --- TListWindow
  void Synchronize(const std::function<void()>& step) override {
    if (std::this_thread::get_id() == ui_thread_) {
      step();
      return;
    }
    std::packaged_task<void()> task(step);
    std::future<void> done = task.get_future();
    {
      std::lock_guard lock(queue_mutex_);
      queue_.push_back(std::move(task));
    }
    queue_changed_.notify_all();
    done.get();  // rethrows what the step threw
  }
  void HideRows() override {
    Log("HideRows");
    row_count = 0;
  }
  void ForgetSelection(const std::vector<const TLadioClass*>& removed) override {
    Log("ForgetSelection");
    if (fail_forget_at >= 0 && forget_calls++ == fail_forget_at) throw std::runtime_error("forget failed");
    forgotten.insert(forgotten.end(), removed.begin(), removed.end());
    for (const TLadioClass* station : removed) {
      if (selected_station != station) continue;
      selected_station = nullptr;
      selected_key.clear();
      tool_play_down = false;
    }
  }
  void RestoreRows() override {
    Log("RestoreRows");
    std::lock_guard lock(table_.Mutex());
    row_count = table_.Count();
    selected_row = -1;
  }
  void SortList() override {
    Log("SortList");
    std::lock_guard lock(table_.Mutex());
    if (sort) table_.CustomSort(sort);
  }
  void ReselectStation() override {
    Log("ReselectStation");
    std::lock_guard lock(table_.Mutex());
    if (selected_key.empty()) return;
    const int row = table_.IndexOf(selected_key);
    if (row >= 0) Select(row);
  }
  void ShowLastUpdate() override {
    Log("ShowLastUpdate");
    ++last_update_count;
  }
  void ShowRefreshFailure(const std::string& reason) override {
    Log("ShowRefreshFailure");
    refresh_failures.push_back(reason);
  }
  // --- the test's side, on the user-interface thread
  void Select(int row) {  // the list's selection handler
    std::lock_guard lock(table_.Mutex());
    selected_row = row;
    selected_station = &table_.Record(row);
    selected_key = table_.Key(row);
    detail_name = std::string(selected_station->FieldValue("NAM"));
  }

  // Runs the synchronized steps that are waiting; the window's message handling.
  void ProcessPending() {
    std::deque<std::packaged_task<void()>> tasks;
    {
      std::lock_guard lock(queue_mutex_);
      tasks.swap(queue_);
    }
    for (auto& task : tasks) task();
  }

  void ProcessPendingMessages() override {
    ProcessPending();
    std::unique_lock lock(queue_mutex_);
    queue_changed_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !queue_.empty(); });
  }

  // Waits, without running anything, until a synchronized step waits for this thread;
  // false when none comes within `timeout`.
  bool WaitForPendingStep(std::chrono::milliseconds timeout) {
    std::unique_lock lock(queue_mutex_);
    return queue_changed_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  }

  // Handles messages until `done` holds or `timeout` passes; false on a time-out.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ProcessPending();
      std::unique_lock lock(queue_mutex_);
      queue_changed_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !queue_.empty(); });
    }
    return true;
  }

  std::vector<std::string> Steps() const {
    std::lock_guard lock(log_mutex_);
    return steps_;
  }

  // State of the window, as the main window keeps it.
  int row_count = 0;
  int selected_row = -1;
  const TLadioClass* selected_station = nullptr;
  std::string selected_key;
  std::string detail_name;
  bool tool_play_down = false;
  int last_update_count = 0;
  std::vector<std::string> refresh_failures;  // the reason of each
  std::vector<const TLadioClass*> forgotten;  // every station ForgetSelection was given
  std::function<int(int, int)> sort;  // the list's sort; none keeps the merge order

  int fail_forget_at = -1;  // ForgetSelection throws on this call (0-based)
  int forget_calls = 0;

 private:
  void Log(const char* step) {
    std::lock_guard lock(log_mutex_);
    steps_.emplace_back(step);
  }

  TStationTable& table_;
  const std::thread::id ui_thread_;
  mutable std::mutex log_mutex_;  // guards steps_
  std::vector<std::string> steps_;
  std::mutex queue_mutex_;  // guards queue_
  std::condition_variable queue_changed_;
  std::deque<std::packaged_task<void()>> queue_;
};

class TestRules : public TStationRules {
 public:
  void ApplyEvents(const std::atomic<bool>& stop, TLadioClass& station) override {
    {
      std::lock_guard lock(mutex_);
      applied_.emplace_back(station.FieldValue("NAM"));
      if (fail_apply_at >= 0 && static_cast<int>(applied_.size()) == fail_apply_at + 1)
        throw std::runtime_error("rule failed");
    }
    if (on_apply) on_apply(stop);
  }
  // NAM of every station handed to the rules, in order.
  std::vector<std::string> Applied() const {
    std::lock_guard lock(mutex_);
    return applied_;
  }

  int fail_apply_at = -1;  // ApplyEvents throws on this call (0-based)
  std::function<void(const std::atomic<bool>& stop)> on_apply;  // runs after each logged call, unlocked

 private:
  mutable std::mutex mutex_;  // guards applied_
  std::vector<std::string> applied_;
};

}  // namespace tavimo::testing
