// SPDX-License-Identifier: GPL-3.0-or-later
// The rule list's changes and copies.
#include "events/event_list.h"

#include <stdexcept>
#include <utility>

namespace tavimo {
namespace {

// Every change of every rule list gets a number of its own, so that an answer kept with a
// station (its look) can never be taken for one of another list.
std::uint64_t NextChange() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace


int TEventList::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

void TEventList::CheckIndex(int i) const {
  if (i < 0 || i >= static_cast<int>(entries_.size()))
    throw std::out_of_range("rule index " + std::to_string(i));
}

TEventClass TEventList::Rule(int i) const {
  std::lock_guard lock(mutex_);
  CheckIndex(i);
  return entries_[static_cast<std::size_t>(i)]->rule;
}

std::vector<TEventClass> TEventList::Rules() const {
  std::lock_guard lock(mutex_);
  std::vector<TEventClass> rules;
  rules.reserve(entries_.size());
  for (const std::unique_ptr<Entry>& entry : entries_) rules.push_back(entry->rule);
  return rules;
}

std::vector<std::string> TEventList::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const std::unique_ptr<Entry>& entry : entries_) names.push_back(entry->rule.EventName);
  return names;
}

void TEventList::Assign(std::vector<TEventClass> rules) {
  std::vector<std::unique_ptr<Entry>> entries;
  entries.reserve(rules.size());
  for (TEventClass& rule : rules)
    entries.push_back(std::make_unique<Entry>(std::move(rule), state_budget_));
  std::lock_guard lock(mutex_);
  entries_.swap(entries);
  change_count_.store(NextChange(), std::memory_order_release);
  // The old entries go when `entries` does, after the lock.
}

void TEventList::Add(TEventClass rule) {
  auto entry = std::make_unique<Entry>(std::move(rule), state_budget_);
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
  change_count_.store(NextChange(), std::memory_order_release);
}

void TEventList::Replace(int i, TEventClass rule) {
  auto entry = std::make_unique<Entry>(std::move(rule), state_budget_);
  std::unique_lock lock(mutex_);
  CheckIndex(i);
  entries_[static_cast<std::size_t>(i)].swap(entry);
  change_count_.store(NextChange(), std::memory_order_release);
  lock.unlock();
  // `entry` now holds the old values and goes here, outside the lock.
}

void TEventList::Delete(int i) {
  std::unique_ptr<Entry> gone;
  std::lock_guard lock(mutex_);
  CheckIndex(i);
  gone = std::move(entries_[static_cast<std::size_t>(i)]);
  entries_.erase(entries_.begin() + i);
  change_count_.store(NextChange(), std::memory_order_release);
}

}  // namespace tavimo
