// SPDX-License-Identifier: GPL-3.0-or-later
// Refresh trigger and shutdown handshake. The download's cancel check is the thread's stop
// request, so a shutdown ends it within about a second (libcurl's progress interval).
#include "directory/headline_refresh.h"

#include <optional>

namespace tavimo {

THeadlineRefresh::THeadlineRefresh(TListWindow& main_form, TStationRules& rules,
                                   TStationTable& table, std::string headline_url,
                                   HttpSettings settings)
    : main_form_(main_form),
      rules_(rules),
      table_(table),
      headline_url_(std::move(headline_url)),
      IdHTTP1(std::move(settings)) {}

THeadlineRefresh::~THeadlineRefresh() {
  // The download may be waiting for a synchronized step of this very thread: keep running
  // them while it ends.
  WaitForListThread([this] { main_form_.ProcessPendingMessages(); });
}

void THeadlineRefresh::Start() {
  if (list_thread_running_.load()) return;
  // The previous download has finished its work; its thread only needs joining.
  ListThread = std::make_unique<TGetListThread>(main_form_, rules_, table_);
  TGetListThread* const thread = ListThread.get();
  // Set before the worker exists, since the worker may end before Start returns, and taken
  // back when none could be started: the flag is true exactly while a started download's
  // work has not ended, so the handshake never waits for a thread that never ran.
  list_thread_running_.store(true);
  try {
    thread->Start(
        [this, thread] {
          std::optional<std::string> body =
              IdHTTP1.Get(headline_url_, [thread] { return thread->Terminated(); });
          // Cancelled only once Terminated() holds, and a terminated thread merges nothing.
          return body ? std::move(*body) : std::string();
        },
        [this] { list_thread_running_.store(false); });
  } catch (...) {
    list_thread_running_.store(false);
    ListThread.reset();
    throw;
  }
}

void THeadlineRefresh::WaitForListThread(const std::function<void()>& handle_messages) {
  while (list_thread_running_.load()) {
    ListThread->Terminate();
    handle_messages();
  }
  ListThread.reset();
}

}  // namespace tavimo
