// SPDX-License-Identifier: GPL-3.0-or-later
// TMergeNotices: the notifications one merge asks for, gathered so that a rule matching
// thousands of stations shows a few balloons and one count, flashes and sounds once.
// Tested by tests/events/merge_notices_test.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavimo {

class TMergeNotices {
 public:
  // Balloons shown one by one; the rest of the merge's are counted in one more.
  static constexpr std::size_t kShownBalloons = 3;

  struct Balloon {
    std::string title;  // UTF-8
    std::string text;
    bool operator==(const Balloon&) const = default;
  };

  void AddBalloon(std::string title, std::string text);
  void AddFlash() { flash_ = true; }
  // The first sound of the merge plays; the alert player would drop later ones anyway.
  void AddSound(std::string path);

  bool Empty() const { return balloons_.empty() && !flash_ && !sound_; }

  // The balloons to show, in order: the first few as asked, then "…ほか N 件" under the
  // program's name when N more came.
  std::vector<Balloon> Balloons() const;
  bool Flash() const { return flash_; }
  const std::optional<std::string>& Sound() const { return sound_; }

 private:
  std::vector<Balloon> balloons_;
  std::size_t more_ = 0;
  bool flash_ = false;
  std::optional<std::string> sound_;
};

// The text of the balloon that counts the `more` stations not shown.
std::string MoreBalloonText(std::size_t more);

}  // namespace tavimo
