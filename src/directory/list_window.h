// SPDX-License-Identifier: GPL-3.0-or-later
// What a headline merge asks of the station list window. The main window implements it;
// tests implement it with a thread of their own standing in for the user-interface thread.
// Tested through tests/directory/merge_test.cpp and get_list_thread_test.cpp.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tavimo {

class TGetListThread;
class TLadioClass;

class TListWindow {
 public:
  virtual ~TListWindow() = default;

  // Runs `step` on the user-interface thread and waits for it; an exception thrown by the
  // step is rethrown to the caller.
  virtual void Synchronize(const std::function<void()>& step) = 0;

  // The synchronized steps, in the order a merge runs them.
  virtual void HideRows() = 0;                                // stop redrawing, no rows
  // Once for all the stations a merge removes, before their records go (none: no call).
  virtual void ForgetSelection(const std::vector<const TLadioClass*>& removed) = 0;
  virtual void RestoreRows() = 0;                             // rows again, none selected
  virtual void SortList() = 0;
  virtual void ReselectStation() = 0;
  virtual void ShowLastUpdate() = 0;
  // Instead of all of them, when the download failed (not when it was cut off): `reason`
  // is the short text of the failure, then after a line break the transfer's own words, in
  // UTF-8. The list stays as it was.
  virtual void ShowRefreshFailure(const std::string& reason) = 0;

  // Handles the user-interface thread's pending messages, which runs the synchronized steps
  // that wait for it, and waits briefly (about 1 ms) when there are none. Called on the
  // user-interface thread only, by a THeadlineRefresh destroyed while a download runs, until
  // the download has ended. The default only waits, which is enough for a window whose
  // Synchronize never waits for the user-interface thread.
  virtual void ProcessPendingMessages() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

}  // namespace tavimo
