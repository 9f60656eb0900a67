// SPDX-License-Identifier: GPL-3.0-or-later
// TREStateBudget: one bound on the state caches of many automata built on demand (a rule
// list's patterns), emptied as one cache when full. Tested by
// tests/regex/re_state_budget_test.cpp and tests/events/event_list_test.cpp.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace tavimo {

class TRE_DFA;

// The automata that share a budget are matched by one thread at a time, all of them as a
// group (the rule lock does that for a rule list): a charge that does not fit empties
// every member's cache, which is only sound while no other member is in a match. Joining
// and leaving may happen on any thread; they never empty anyone.
class TREStateBudget {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{64} << 20;

  explicit TREStateBudget(std::size_t limit = kDefaultBytes) : limit_(limit) {}
  ~TREStateBudget() = default;  // its members are gone first
  TREStateBudget(const TREStateBudget&) = delete;
  TREStateBudget& operator=(const TREStateBudget&) = delete;

  std::size_t Limit() const { return limit_; }
  // The bytes of cached states charged now, over all members.
  std::size_t Used() const;
  // Times every member's cache was emptied because the budget was full.
  int Resets() const;
  // The patterns whose automata are members: a pattern's companions (TRE_DFA::Unanchored,
  // Reversed) are members of their own but count with it here.
  int Members() const;
  // Every automaton that is a member, companions included.
  int Automata() const;

 private:
  friend class TRE_DFA;
  // A built automaton comes in with what its cache holds already (which may go past the
  // limit until the next charge); Leave takes its charge back.
  void Join(const TRE_DFA& member, std::size_t bytes);
  void Leave(const TRE_DFA& member);
  // Adds one new state's bytes for `member`. When they do not fit, every other member's
  // cache is emptied first and false returned: the caller empties its own then, and its
  // charge is this state alone.
  bool Charge(const TRE_DFA& member, std::size_t bytes);
  // After `member` emptied its own cache: its charge is `bytes`.
  void Recharge(const TRE_DFA& member, std::size_t bytes);

  const std::size_t limit_;
  mutable std::mutex mutex_;  // guards the fields below
  std::size_t used_ = 0;
  int resets_ = 0;
  int companions_ = 0;  // of the members
  std::unordered_map<const TRE_DFA*, std::size_t> charged_;  // every member, with its bytes
};

}  // namespace tavimo
