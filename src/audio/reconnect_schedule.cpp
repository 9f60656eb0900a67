// SPDX-License-Identifier: GPL-3.0-or-later
// TReconnectSchedule: exponential back-off with a cap and proportional jitter.
#include "audio/reconnect_schedule.h"

#include <algorithm>

namespace tavimo {

void TReconnectSchedule::Begin(Clock::time_point lost) {
  lost_ = lost;
  attempt_ = 0;
}

std::optional<TReconnectSchedule::Clock::time_point> TReconnectSchedule::Next(Clock::time_point now) {
  const Clock::time_point end = lost_ + budget_;
  if (now >= end) return std::nullopt;
  const int doublings = std::min(attempt_, 5);  // 32 s already passes the cap
  ++attempt_;
  const Duration pause = std::min(kFirstPause * (1 << doublings), kMaxPause);
  std::uniform_real_distribution<double> scale(1 - kJitter, 1 + kJitter);
  const auto jittered = std::chrono::duration_cast<Duration>(pause * scale(random_));
  return std::min(now + jittered, end);
}

}  // namespace tavimo
