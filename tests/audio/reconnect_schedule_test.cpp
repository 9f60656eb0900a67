// SPDX-License-Identifier: GPL-3.0-or-later
// TReconnectSchedule: the pauses double from about 1 s to the 30 s cap within their jitter,
// two seeds give different pauses, the last try falls at the budget's end and none after
// it, and a new loss counts from the first pause again.
#include "audio/reconnect_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavimo {
namespace {

using Clock = TReconnectSchedule::Clock;
using std::chrono::milliseconds;

const Clock::time_point kLost = Clock::time_point{} + std::chrono::hours(1);

std::vector<milliseconds> Pauses(TReconnectSchedule& schedule, int tries) {
  std::vector<milliseconds> pauses;
  Clock::time_point now = kLost;
  for (int i = 0; i < tries; ++i) {
    const auto next = schedule.Next(now);
    if (!next) break;
    pauses.push_back(std::chrono::duration_cast<milliseconds>(*next - now));
    now = *next;
  }
  return pauses;
}

TEST(ReconnectScheduleTest, PausesDoubleToTheCapWithinTheirJitter) {
  TReconnectSchedule schedule(std::chrono::hours(1), 7);
  schedule.Begin(kLost);
  const auto pauses = Pauses(schedule, 9);
  ASSERT_EQ(pauses.size(), 9u);
  const int nominal[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000};
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(pauses[i].count(), nominal[i] * 0.8 - 1);
    EXPECT_LE(pauses[i].count(), nominal[i] * 1.2 + 1);
  }
  EXPECT_EQ(schedule.Attempt(), 9);

  TReconnectSchedule other(std::chrono::hours(1), 8);
  other.Begin(kLost);
  EXPECT_NE(Pauses(other, 9), pauses);  // listeners of one server spread out
}

TEST(ReconnectScheduleTest, TheBudgetEndsTheTriesAndANewLossStartsOver) {
  TReconnectSchedule schedule(milliseconds(10000), 1);
  schedule.Begin(kLost);
  Clock::time_point now = kLost;
  std::vector<Clock::time_point> tries;
  while (const auto next = schedule.Next(now)) {
    tries.push_back(*next);
    now = *next + milliseconds(100);  // each try fails a moment later
    ASSERT_LT(tries.size(), 20u);
  }
  ASSERT_GE(tries.size(), 3u);   // about 1, 2, 4 s, then the end
  EXPECT_EQ(tries.back(), kLost + milliseconds(10000));
  EXPECT_FALSE(schedule.Next(kLost + milliseconds(10000)));

  const Clock::time_point later = kLost + std::chrono::minutes(5);
  schedule.Begin(later);
  const auto first = schedule.Next(later);
  ASSERT_TRUE(first);
  EXPECT_LE(*first - later, milliseconds(1200));
  EXPECT_EQ(schedule.Attempt(), 1);
}

}  // namespace
}  // namespace tavimo
