// SPDX-License-Identifier: GPL-3.0-or-later
// How much decoded audio a playing stream keeps in reserve: its first sound is decided by
// what the stream has shown since the connect, and when the reserve runs low it pauses until
// a larger target is buffered, growing the target on each underrun and shrinking it slowly
// while the stream holds. Pure logic, run by the engine's worker.
// Tested by tests/audio/buffer_policy_test.cpp.
#pragma once

#include <chrono>

namespace tavimo {

class TBufferPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = std::chrono::milliseconds;

  // Below this the sink is about to run dry: pausing now keeps what is left for later.
  static constexpr Duration kLowMark{100};
  static constexpr Duration kFirstTarget{3000};  // covers the pauses of a busy Wi-Fi link
  static constexpr Duration kMaxTarget{8000};
  static constexpr Duration kMinTarget{1000};
  // A target is cut by a quarter after this long without an underrun.
  static constexpr Duration kSteadyPeriod{60000};

  // A stream whose decoded audio runs ahead of the time since the connect by this much has
  // delivered faster than real time (a server's burst on connect).
  static constexpr Duration kAhead{250};
  // The least a stream that has not waits for: well above the low mark, so that the first
  // reading after the start does not pause it again.
  static constexpr Duration kLeastStart{300};

  // Before the first sound. `decoded`: the audio decoded since the connect, `elapsed` ago;
  // `longest_pause`: the longest wait for a byte so far, the one for the first byte included.
  // A stream that has delivered faster than real time starts at once. One that has not
  // arrives no faster than it plays, so what it holds at the start is all the reserve it
  // will have: it waits until that covers twice the longest pause seen (StartTarget).
  static bool MayStart(Duration decoded, Duration elapsed, Duration longest_pause);
  static Duration StartTarget(Duration longest_pause);

  enum class Action { None, Pause, Resume };

  // One reading of the reserve (decoded audio not yet played) while the stream is meant to
  // sound; says whether to pause the pipeline to refill or to resume it.
  Action Update(Duration reserve, Clock::time_point now);

  bool Refilling() const { return refilling_; }
  // What a refill waits for; zero until the first underrun (the fast start).
  Duration Target() const { return target_; }

 private:
  bool refilling_ = false;
  bool started_ = false;
  Duration target_{0};
  Clock::time_point steady_since_{};
};

}  // namespace tavimo
