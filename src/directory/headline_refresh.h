// SPDX-License-Identifier: GPL-3.0-or-later
// The refresh trigger and the owner of the running headline download: at most one runs,
// a tick that comes while one runs is dropped, and shutdown cuts it off and waits for it.
// Tested by tests/directory/get_list_thread_test.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "directory/get_list_thread.h"
#include "http/http_client.h"

namespace tavimo {

class THeadlineRefresh {
 public:
  // `headline_url` is the full address of the headline document; every merge runs its
  // steps on `main_form` and its rule actions through `rules`.
  THeadlineRefresh(TListWindow& main_form, TStationRules& rules, TStationTable& table,
                   std::string headline_url, HttpSettings settings);
  // Safe at any time on the user-interface thread: a running download is cut off (as a
  // failed one), and main_form.ProcessPendingMessages() runs until it has ended.
  ~THeadlineRefresh();
  THeadlineRefresh(const THeadlineRefresh&) = delete;
  THeadlineRefresh& operator=(const THeadlineRefresh&) = delete;

  // Starts a download unless one runs (Timer1, showing the window, the refresh command).
  // Throws std::system_error when no thread can be started; nothing runs then.
  void Start();

  bool ListThreadRunning() const { return list_thread_running_.load(); }

  // The shutdown handshake: while a download runs, ask it to stop and let the user-interface
  // thread handle its messages (which runs the download's synchronized steps).
  // `handle_messages` handles every message that is pending and, when there is none, waits
  // briefly for one; the loop itself never sleeps, so a merge of many steps is not slowed.
  // The stop request cuts a download off within about a second and skips its merge; a merge
  // already running is waited for.
  void WaitForListThread(const std::function<void()>& handle_messages);

 private:
  TListWindow& main_form_;
  TStationRules& rules_;
  TStationTable& table_;
  const std::string headline_url_;
  HttpClient IdHTTP1;  // used by one download at a time; keeps its cookies across them
  std::unique_ptr<TGetListThread> ListThread;
  std::atomic<bool> list_thread_running_{false};
};

}  // namespace tavimo
