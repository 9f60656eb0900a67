// SPDX-License-Identifier: GPL-3.0-or-later
// The gathering of a merge's notifications.
#include "events/merge_notices.h"

namespace tavimo {

void TMergeNotices::AddBalloon(std::string title, std::string text) {
  if (balloons_.size() < kShownBalloons)
    balloons_.push_back({std::move(title), std::move(text)});
  else
    ++more_;
}

void TMergeNotices::AddSound(std::string path) {
  if (!sound_) sound_ = std::move(path);
}

std::vector<TMergeNotices::Balloon> TMergeNotices::Balloons() const {
  std::vector<Balloon> shown = balloons_;
  if (more_ > 0) shown.push_back({"Tavimo", MoreBalloonText(more_)});
  return shown;
}

std::string MoreBalloonText(std::size_t more) {
  return "…ほか " + std::to_string(more) + " 件";
}

}  // namespace tavimo
