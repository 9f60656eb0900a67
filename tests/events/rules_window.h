// SPDX-License-Identifier: GPL-3.0-or-later
// A station list window and rule step for merges whose rule step is the real ApplyEvents.
// Its synchronized steps run on the download thread itself: nothing here paints or selects.
#pragma once

#include <functional>
#include <stdexcept>

#include "directory/get_list_thread.h"
#include "events/apply_events.h"

namespace tavimo::testing {

class RulesWindow : public TListWindow, public TStationRules {
 public:
  RulesWindow(const TEventList& rules, TEventActions& actions) : rules_(rules), actions_(actions) {}
  void Synchronize(const std::function<void()>& step) override { step(); }
  void HideRows() override {}
  void ForgetSelection(const std::vector<const TLadioClass*>&) override {}
  void RestoreRows() override {}
  void SortList() override {}
  void ReselectStation() override {}
  void ShowLastUpdate() override {}
  void ShowRefreshFailure(const std::string&) override {}
  void ApplyEvents(const std::atomic<bool>&, TLadioClass& station) override {
    if (applied++ == fail_apply_at) throw std::runtime_error("rule step failed");
    tavimo::ApplyEvents(rules_, actions_, station);
  }
  void EndMerge() override {
    ++merges_ended;
    if (on_end_merge) on_end_merge();
  }

  int fail_apply_at = -1;  // ApplyEvents throws on this call (0-based, over all merges)
  int applied = 0;
  int merges_ended = 0;
  std::function<void()> on_end_merge;

 private:
  const TEventList& rules_;
  TEventActions& actions_;
};

}  // namespace tavimo::testing
