// SPDX-License-Identifier: GPL-3.0-or-later
// TREFailedRuns: where the runs of one search that found nothing have been. A run of a DFA
// goes on from a state at a position the same way whatever came before, so a run that
// reaches a state at a position where one that found nothing was in that same state finds
// nothing from there on either, and can stop. That keeps the anchored search linear where
// it was quadratic: runs from every position of a long line that fall into the same
// states, each reading to the line's end (".*x$" with the match lines later). One slot per
// position, the last run's state, so a run in another state there goes on.
// Tested by tests/regex/re_failed_runs_test.cpp and tests/regex/re_unanchored_scan_test.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "regex/re_dfa.h"

namespace tavimo {

class TREFailedRuns {
 public:
  // For the positions 0 to `size` of a text; `resets` is the automaton's
  // TRE_DFA::CacheResets() now.
  TREFailedRuns(std::size_t size, int resets);

  // Around each attempt, which may be more than one run from the same position.
  void BeginRun();
  void EndRun(bool found_nothing) { failed_[serial_] = found_nothing; }

  // Whether a run that found nothing was in `state` at `pos`. An automaton built on demand
  // renumbers its states when it empties its cache: `resets` changed, everything noted
  // before (the current run's notes too) is forgotten.
  bool Reached(std::size_t pos, TRE_DFA::State state, int resets) {
    if (resets != resets_) {
      resets_ = resets;
      valid_from_ = serial_ + 1;
      return false;
    }
    const Slot& slot = slots_[pos];
    return slot.state == state && slot.run >= valid_from_ && failed_[slot.run];
  }
  void Note(std::size_t pos, TRE_DFA::State state) { slots_[pos] = {state, serial_}; }

 private:
  struct Slot {
    TRE_DFA::State state = 0;
    std::uint32_t run = 0;  // 0: no run; runs count from 1
  };
  std::vector<Slot> slots_;
  std::vector<bool> failed_;  // by run
  std::uint32_t serial_ = 0;
  std::uint32_t valid_from_ = 1;
  int resets_;
};

// What the searches use before any run has failed long: nothing noted, nothing reached.
struct TRENoFailedRuns {
  static bool Reached(std::size_t, TRE_DFA::State, int) { return false; }
  static void Note(std::size_t, TRE_DFA::State) {}
};

}  // namespace tavimo
