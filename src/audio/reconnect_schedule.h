// SPDX-License-Identifier: GPL-3.0-or-later
// When the player tries a lost stream again: pauses of about 1, 2, 4, 8 s growing to at
// most 30 s, each stretched or shortened at random so that many listeners of one server do
// not come back in step, within a budget counted from the loss. Pure logic.
// Tested by tests/audio/reconnect_schedule_test.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

namespace tavimo {

class TReconnectSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = std::chrono::milliseconds;

  static constexpr Duration kFirstPause{1000};
  static constexpr Duration kMaxPause{30000};
  static constexpr Duration kBudget{180000};
  static constexpr double kJitter = 0.2;  // each pause is scaled by 1 ± up to this

  TReconnectSchedule(Duration budget, std::uint32_t seed) : budget_(budget), random_(seed) {}

  // The stream was lost at `lost`: the tries count from 1 again.
  void Begin(Clock::time_point lost);
  // When to try next, after a loss or a failed try at `now`; none once the budget is
  // spent. The last try is made at the budget's end.
  std::optional<Clock::time_point> Next(Clock::time_point now);
  // The number of the try that Next scheduled.
  int Attempt() const { return attempt_; }
  // The budget's end: when the last try is made.
  Clock::time_point End() const { return lost_ + budget_; }

 private:
  Duration budget_;
  std::mt19937 random_;
  Clock::time_point lost_{};
  int attempt_ = 0;
};

}  // namespace tavimo
