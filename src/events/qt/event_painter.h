// SPDX-License-Identifier: GPL-3.0-or-later
// TEventPainter: what the rules make of a row of the station list when it is painted, as the
// merge's rule step left it in the station's look (the last matching colouring rule gives the
// colours, any matching hiding rule "[Denied]"), worked out again only after the rules changed.
// Tested by tests/events/qt/event_painter_test.cpp.
#pragma once

#include <functional>
#include <string>

#include "events/event_list.h"
#include "stationlist/row_painter.h"

namespace tavimo {

class TEventPainter : public TRowPainter {
 public:
  // `show_error` gets the UTF-8 message of a rule whose pattern is invalid (once per rule
  // state, see TEventList::ForEachMatch), for the status bar's last panel.
  TEventPainter(const TEventList& rules, std::function<void(const std::string&)> show_error);

  TRowPaint PaintFor(const TLadioClass& station) const override;
  std::uint64_t ChangeCount() const override { return rules_.ChangeCount(); }

 private:
  const TEventList& rules_;
  std::function<void(const std::string&)> show_error_;
};

}  // namespace tavimo
