// How much decoded audio a playing stream keeps in reserve: it starts at once, and when the
// reserve runs low it pauses until a larger target is buffered, growing the target on each
// underrun and shrinking it slowly while the stream holds. Pure logic, run by the engine's
// worker. Tested by tests/audio/buffer_policy_test.cpp.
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
