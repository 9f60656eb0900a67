// SPDX-License-Identifier: GPL-3.0-or-later
// The notes of failed runs, and through the anchored search an automaton built on demand
// whose cache is emptied while its runs are noted: the results stay, the reads linear.
#include "regex/re_failed_runs.h"

#include <gtest/gtest.h>

#include <string>

#include "regex/awk_str.h"
#include "regex/re_state_budget.h"

namespace tavimo {
namespace {

constexpr int kRandom = 2000;
constexpr int kStretch = 20000;

TEST(TREFailedRuns, OnlyARunThatFoundNothingIsReachedAndOnlyInItsState) {
  TREFailedRuns runs(10, 0);
  EXPECT_FALSE(runs.Reached(3, 7, 0));  // nothing noted yet

  runs.BeginRun();  // finds nothing, through state 7 at 3 and 9 at 4
  runs.Note(3, 7);
  runs.Note(4, 9);
  EXPECT_FALSE(runs.Reached(3, 7, 0));  // not while it goes on
  runs.EndRun(true);
  runs.BeginRun();  // finds a match, through 5 at 6
  runs.Note(6, 5);
  runs.EndRun(false);

  struct Case {
    std::size_t pos;
    TRE_DFA::State state;
    bool reached;
  } const cases[] = {
      {3, 7, true}, {4, 9, true}, {3, 9, false}, {5, 7, false}, {6, 5, false}, {10, 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runs.Reached(c.pos, c.state, 0), c.reached) << c.pos << " " << c.state;
  }

  // A later run in another state takes the slot.
  runs.BeginRun();
  runs.Note(3, 8);
  runs.EndRun(true);
  EXPECT_FALSE(runs.Reached(3, 7, 0));
  EXPECT_TRUE(runs.Reached(3, 8, 0));
}

TEST(TREFailedRuns, AnEmptiedCacheForgetsEverythingNotedBefore) {
  TREFailedRuns runs(10, 2);
  runs.BeginRun();
  runs.Note(1, 7);
  runs.EndRun(true);
  ASSERT_TRUE(runs.Reached(1, 7, 2));
  runs.BeginRun();
  runs.Note(2, 7);
  EXPECT_FALSE(runs.Reached(1, 7, 3));  // the cache was emptied during this run
  runs.Note(4, 7);
  runs.EndRun(true);
  EXPECT_FALSE(runs.Reached(1, 7, 3));
  EXPECT_FALSE(runs.Reached(4, 7, 3));  // noted by the run the reset fell in
  runs.BeginRun();
  runs.Note(5, 7);
  runs.EndRun(true);
  EXPECT_TRUE(runs.Reached(5, 7, 3));
}

// ".*a" and 18 "." and "c$": up to 2^19 states, built on demand in a small budget. In each
// line, random "a" and "b" fill the cache again and again while the runs are noted; then a
// long stretch of "b", where runs from every start fall into one state.
TEST(TREFailedRuns, AnchoredSearchesWithACacheThatEmptiesKeepTheirResults) {
  TREStateBudget budget(256 << 10);
  TAWKStr matcher;
  matcher.SetStateBudget(&budget);
  matcher.SetRegExp(".*a" + std::string(18, '.') + "c$");
  std::string line;
  unsigned seed = 12345;
  for (int k = 0; k < kRandom; ++k) {
    seed = seed * 1103515245u + 12345u;
    line += (seed >> 16) % 2 != 0 ? 'a' : 'b';
  }
  line += std::string(kStretch, 'b');
  const std::string last = "ba" + std::string(18, 'b') + "c";  // the match begins at its start
  const int size = static_cast<int>(line.size());
  struct Case {
    std::string text;
    int start, length;  // start 0: no match
  } const cases[] = {
      {line + "\r\n" + last, size + 3, static_cast<int>(last.size())},
      {line + "\r\n" + line + "\r\n" + last, 2 * size + 5, static_cast<int>(last.size())},
      {line + "\r\n" + line, 0, 0},
  };
  for (const Case& c : cases) {
    int start = -1, length = -1;
    matcher.Match(c.text, start, length);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
    // Runs from every start, each to its line's end, read about size * size / 4 bytes; the
    // random part alone is read that way here, as the cache keeps emptying.
    EXPECT_LT(matcher.BytesRead(), c.text.size() * c.text.size() / 50);
  }
  EXPECT_GE(budget.Resets(), 1);
}

}  // namespace
}  // namespace tavimo
