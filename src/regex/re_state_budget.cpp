// SPDX-License-Identifier: GPL-3.0-or-later
// The shared budget's accounting and the emptying of all its members' caches.
// Tested by tests/regex/re_state_budget_test.cpp.
#include "regex/re_state_budget.h"

#include "regex/re_dfa.h"

namespace tavimo {

std::size_t TREStateBudget::Used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

int TREStateBudget::Resets() const {
  std::lock_guard lock(mutex_);
  return resets_;
}

int TREStateBudget::Members() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(charged_.size()) - companions_;
}

int TREStateBudget::Automata() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(charged_.size());
}

void TREStateBudget::Join(const TRE_DFA& member, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  const auto [entry, joined] = charged_.try_emplace(&member, 0);
  if (joined && member.companion_) ++companions_;
  entry->second = bytes;
  used_ += bytes;
}

void TREStateBudget::Leave(const TRE_DFA& member) {
  std::lock_guard lock(mutex_);
  const auto found = charged_.find(&member);
  if (found == charged_.end()) return;
  used_ -= found->second;
  charged_.erase(found);
  if (member.companion_) --companions_;
}

bool TREStateBudget::Charge(const TRE_DFA& member, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  std::size_t& mine = charged_[&member];
  if (used_ + bytes <= limit_) {
    mine += bytes;
    used_ += bytes;
    return true;
  }
  for (auto& [other, charge] : charged_) {
    if (other != &member) other->EmptyCache();
    charge = 0;
  }
  ++resets_;
  mine = bytes;
  used_ = bytes;
  return false;
}

void TREStateBudget::Recharge(const TRE_DFA& member, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  std::size_t& mine = charged_[&member];
  used_ = used_ - mine + bytes;
  mine = bytes;
}

}  // namespace tavimo
