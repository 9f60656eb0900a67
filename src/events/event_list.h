// SPDX-License-Identifier: GPL-3.0-or-later
// TEventList: the rule list of the process, in its fixed order, each rule with its compiled
// condition, behind the rule lock. The editor changes it on the user-interface thread while
// the merge (download thread) and row painting read it; a condition is compiled before the
// lock is taken, so a change holds the lock only to swap entries. All patterns' automata
// share one state budget, which matching under the rule lock may empty as one cache.
// Tested by tests/events/event_list_test.cpp and event_concurrency_test.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "events/event_class.h"
#include "events/rule_matcher.h"
#include "regex/re_state_budget.h"

namespace tavimo {

class TEventList {
 public:
  explicit TEventList(std::size_t state_budget_bytes = TREStateBudget::kDefaultBytes)
      : state_budget_(state_budget_bytes) {}
  TEventList(const TEventList&) = delete;
  TEventList& operator=(const TEventList&) = delete;

  int Count() const;
  TEventClass Rule(int i) const;  // a copy; i from 0 to Count() - 1
  std::vector<TEventClass> Rules() const;
  std::vector<std::string> Names() const;

  void Assign(std::vector<TEventClass> rules);  // the loaded list, replacing any other
  void Add(TEventClass rule);                   // appended at the end
  void Replace(int i, TEventClass rule);        // the same entry, new values
  void Delete(int i);

  // Takes a new value, unique in the process, on every change of the list, so that answers
  // worked out from the rules (the stations' looks) can tell they are out of date; 0 before
  // the first change. Read from any thread without the
  // rule lock.
  std::uint64_t ChangeCount() const { return change_count_.load(std::memory_order_acquire); }

  // The budget every rule's automaton charges its state cache to.
  const TREStateBudget& StateBudget() const { return state_budget_; }

  // Calls on_match(rule) for every rule, in list order, whose condition holds for `fields`,
  // all under the rule lock (so on_match must not wait for another thread). A rule whose
  // pattern failed to compile never matches; on_error(message) gets its CP932 message the
  // first time it is tested after it was read or changed, so one bad rule does not repeat
  // its message for every station of every merge.
  template <typename OnMatch, typename OnError>
  void ForEachMatch(std::span<const std::string> fields, OnMatch&& on_match,
                    OnError&& on_error) const {
    ForEachMatchUntil(fields, on_match, on_error, nullptr);
  }
  // The same until `cancel` (when given) holds: it is looked at before each rule and
  // inside a pattern's search, which then counts as no match. False when cancelled.
  template <typename OnMatch, typename OnError>
  bool ForEachMatchUntil(std::span<const std::string> fields, OnMatch&& on_match,
                         OnError&& on_error, const std::atomic<bool>* cancel) const {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<Entry>& entry : entries_) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
      if (entry->matcher.Failed()) {
        if (!entry->error_reported) {
          entry->error_reported = true;
          on_error(entry->matcher.ErrorMessage());
        }
        continue;
      }
      if (entry->matcher.EventMatches(fields, cancel)) on_match(entry->rule);
    }
    return true;
  }

 private:
  struct Entry {
    Entry(TEventClass r, TREStateBudget& budget) : rule(std::move(r)), matcher(rule, &budget) {}
    TEventClass rule;
    TRuleMatcher matcher;
    mutable bool error_reported = false;
  };
  void CheckIndex(int i) const;

  // Before the entries, which leave it when they go. Emptied only under the rule lock.
  TREStateBudget state_budget_;
  mutable std::mutex mutex_;  // the rule lock: guards entries_ and every entry in it
  std::vector<std::unique_ptr<Entry>> entries_;
  std::atomic<std::uint64_t> change_count_{0};  // moved under the rule lock, after a change
};

}  // namespace tavimo
