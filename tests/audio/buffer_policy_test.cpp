// SPDX-License-Identifier: GPL-3.0-or-later
// TBufferPolicy over sequences of reserve readings: the pause below the low mark, resuming
// only at the target, the target's growth to its cap and its slow decay; and the start
// decision over a table of what streams have shown.
#include "audio/buffer_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavimo {
namespace {

using Action = TBufferPolicy::Action;
using std::chrono::milliseconds;

struct Reading {
  int at_ms;
  int reserve_ms;
  Action action;
  int target_ms;  // after the reading
};

void Replay(const std::vector<Reading>& readings) {
  TBufferPolicy policy;
  const auto start = TBufferPolicy::Clock::time_point{} + std::chrono::hours(1);
  bool refilling = false;
  for (const Reading& r : readings) {
    SCOPED_TRACE(testing::Message() << "at " << r.at_ms << " ms, reserve " << r.reserve_ms);
    EXPECT_EQ(policy.Update(milliseconds(r.reserve_ms), start + milliseconds(r.at_ms)), r.action);
    EXPECT_EQ(policy.Target(), milliseconds(r.target_ms));
    refilling = r.action == Action::Pause || (refilling && r.action == Action::None);
    EXPECT_EQ(policy.Refilling(), refilling);
  }
}

TEST(BufferPolicyTest, StartsAtOnceAndRefillsToAGrowingTargetOnEachUnderrun) {
  Replay({
      {0, 150, Action::None, 0},        // the fast start: nothing to wait for
      {20, 100, Action::None, 0},       // at the low mark: still plays
      {40, 99, Action::Pause, 3000},    // below it: pause, the first target
      {60, 2999, Action::None, 3000},   // not yet
      {80, 3000, Action::Resume, 3000},
      {100, 2000, Action::None, 3000},
      {120, 50, Action::Pause, 6000},   // doubled
      {140, 6000, Action::Resume, 6000},
      {160, 0, Action::Pause, 8000},    // capped
      {180, 7999, Action::None, 8000},
      {200, 9000, Action::Resume, 8000},
      {220, 0, Action::Pause, 8000},
  });
}

TEST(BufferPolicyTest, ASteadyStreamShrinksTheTargetSlowlyToItsFloor) {
  Replay({
      {0, 0, Action::Pause, 3000},
      {10, 3000, Action::Resume, 3000},
      {59'000, 3000, Action::None, 3000},   // steady for less than a minute
      {60'010, 3000, Action::None, 2250},   // a quarter off
      {120'000, 3000, Action::None, 2250},
      {120'010, 3000, Action::None, 1687},
      {180'010, 3000, Action::None, 1265},
      {240'010, 3000, Action::None, 1000},  // the floor
      {300'010, 3000, Action::None, 1000},
      {300'020, 20, Action::Pause, 2000},   // an underrun grows it again
  });
}

// The first sound: at once after a burst on connect; otherwise once what is held covers
// twice the longest pause seen, within bounds.
TEST(BufferPolicyTest, TheFirstSoundWaitsForAReserveUnlessTheStreamRanAhead) {
  const struct {
    int decoded_ms, elapsed_ms, longest_pause_ms;
    bool start;
  } cases[] = {
      {4000, 300, 200, true},     // icecast's burst: far ahead of the time since the connect
      {550, 300, 200, true},      // just ahead
      {200, 300, 10, false},      // a steady stream, not ahead: the least start reserve
      {300, 320, 10, true},       // ... reached
      {600, 610, 600, false},     // the first burst of a bursty stream, after its first pause
      {1390, 1400, 790, false},   // twice 790 ms not covered yet
      {2530, 2540, 1140, true},   // twice 1140 ms covered
      {2990, 3000, 2000, false},  // a long pause seen: capped at the first refill target
      {3000, 3010, 2000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decoded_ms << " ms decoded in " << c.elapsed_ms << " ms");
    EXPECT_EQ(TBufferPolicy::MayStart(milliseconds(c.decoded_ms), milliseconds(c.elapsed_ms),
                                      milliseconds(c.longest_pause_ms)),
              c.start);
  }
}

}  // namespace
}  // namespace tavimo
