// SPDX-License-Identifier: GPL-3.0-or-later
// TBufferPolicy: the start decision, and a pause-and-refill loop with a target that doubles on
// underrun and decays.
#include "audio/buffer_policy.h"

#include <algorithm>

namespace tavimo {

TBufferPolicy::Duration TBufferPolicy::StartTarget(Duration longest_pause) {
  return std::clamp(2 * longest_pause, kLeastStart, kFirstTarget);
}

bool TBufferPolicy::MayStart(Duration decoded, Duration elapsed, Duration longest_pause) {
  return decoded >= elapsed + kAhead || decoded >= StartTarget(longest_pause);
}

TBufferPolicy::Action TBufferPolicy::Update(Duration reserve, Clock::time_point now) {
  if (!started_) {
    started_ = true;
    steady_since_ = now;
  }
  if (refilling_) {
    if (reserve < target_) return Action::None;
    refilling_ = false;
    steady_since_ = now;
    return Action::Resume;
  }
  if (reserve < kLowMark) {
    refilling_ = true;
    target_ = target_ == Duration::zero() ? kFirstTarget : std::min(target_ * 2, kMaxTarget);
    return Action::Pause;
  }
  if (target_ > kMinTarget && now - steady_since_ >= kSteadyPeriod) {
    target_ = std::max(target_ * 3 / 4, kMinTarget);
    steady_since_ = now;
  }
  return Action::None;
}

}  // namespace tavimo
