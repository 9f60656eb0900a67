// Refresh trigger and shutdown handshake.
#include "directory/headline_refresh.h"

#include <chrono>
#include <thread>

namespace tavimo {

THeadlineRefresh::THeadlineRefresh(TListWindow& main_form, TStationTable& table,
                                   std::string headline_url, HttpSettings settings)
    : main_form_(main_form),
      table_(table),
      headline_url_(std::move(headline_url)),
      IdHTTP1(std::move(settings)) {}

THeadlineRefresh::~THeadlineRefresh() { ListThread.reset(); }

void THeadlineRefresh::Timer1Timer() {
  if (list_thread_running_.load()) return;
  // The previous download has finished its work; its thread only needs joining.
  ListThread.reset();
  list_thread_running_.store(true);
  ListThread = std::make_unique<TGetListThread>(main_form_, table_);
  ListThread->Start([this] { return IdHTTP1.Get(headline_url_); },
                    [this] { list_thread_running_.store(false); });
}

void THeadlineRefresh::WaitForListThread(const std::function<void()>& process_pending_messages) {
  while (list_thread_running_.load()) {
    process_pending_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ListThread.reset();
}

}  // namespace tavimo
