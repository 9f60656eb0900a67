// SPDX-License-Identifier: GPL-3.0-or-later
// TGetListThread: one headline download and merge on a worker thread.
// Tested by tests/directory/merge_test.cpp and tests/directory/get_list_thread_test.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "directory/list_window.h"
#include "directory/station_rules.h"
#include "directory/station_table.h"

namespace tavimo {

class TGetListThread {
 public:
  // `rules` runs the rule actions of every headline line; the merge's other steps go to
  // `main_form`.
  TGetListThread(TListWindow& main_form, TStationRules& rules, TStationTable& table);
  ~TGetListThread();  // joins the worker if one was started
  TGetListThread(const TGetListThread&) = delete;
  TGetListThread& operator=(const TGetListThread&) = delete;

  // Starts the worker: `download` (which throws on any failure), then Merge unless
  // Terminate was called meanwhile. A download that fails with an HttpError, unless
  // terminated, is reported by the synchronized step ShowRefreshFailure. `finished` runs
  // last on the worker, whatever ended the work. Throws std::system_error when no thread
  // can be started; nothing runs then.
  void Start(std::function<std::string()> download, std::function<void()> finished);

  // The stop request of the shutdown handshake, from any thread. A download that polls
  // Terminated() ends early, and a terminated thread merges nothing: a download that was
  // cut off is a failed one. A merge already running goes on to its end, but without
  // the rule step from the station where it sees the request on (the rule step checks it
  // between rules too), so no rule holds the shutdown up.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  // The request itself, for work that looks at it in its inner loops (the rule step).
  const std::atomic<bool>& TerminatedFlag() const { return terminated_; }

  // Everything after the download, on the calling thread: lines, hidden rows, merge,
  // removal, renumbering, then the restoring steps. Returns false when the merge failed
  // (the rows are restored, and nothing is sorted, reselected or timestamped).
  bool Merge(std::string body);

  TListWindow& MainForm;

 private:
  void MergeLines(const std::vector<std::string_view>& lines);
  void ReportDownloadFailure(const std::string& reason);

  TStationRules& rules_;
  TStationTable& table_;
  std::atomic<bool> terminated_{false};
  std::thread worker_;
};

}  // namespace tavimo
