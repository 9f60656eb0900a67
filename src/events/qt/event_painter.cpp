// SPDX-License-Identifier: GPL-3.0-or-later
// Row painting by the rules.
#include "events/qt/event_painter.h"

#include "directory/station.h"
#include "events/apply_events.h"
#include "events/rule_color.h"
#include "text/cp932_convert.h"

namespace tavimo {

TEventPainter::TEventPainter(const TEventList& rules,
                             std::function<void(const std::string&)> show_error)
    : rules_(rules), show_error_(std::move(show_error)) {}

TRowPaint TEventPainter::PaintFor(const TLadioClass& station) const {
  // The merge's rule step worked the look out; only a change of the rules since (an edit)
  // makes the rules run here, once per station.
  if (station.Look.RulesChange != rules_.ChangeCount() || station.Look.RulesChange == 0) {
    station.Look = RuleLookFor(rules_, station.Fields, [this](const std::string& message) {
      if (show_error_) show_error_(Cp932ToUtf8(message));
    });
  }
  const TRuleLook& look = station.Look;
  TRowPaint paint;
  paint.Coloured = look.Coloured;
  if (look.Coloured) {
    paint.Background = RuleColor(look.Background);
    paint.Foreground = RuleColor(look.Foreground);
  }
  paint.Denied = look.Denied;
  return paint;
}

}  // namespace tavimo
