// Row painting by the rules.
#include "events/qt/event_painter.h"

#include "directory/station.h"
#include "events/rule_color.h"
#include "text/cp932_convert.h"

namespace tavimo {

TEventPainter::TEventPainter(const TEventList& rules,
                             std::function<void(const std::string&)> show_error)
    : rules_(rules), show_error_(std::move(show_error)) {}

TRowPaint TEventPainter::PaintFor(const TLadioClass& station) const {
  TRowPaint paint;
  rules_.ForEachMatch(
      station.Fields,
      [&](const TEventClass& rule) {
        if (rule.LineColoring) {
          paint.Coloured = true;
          paint.Background = RuleColor(rule.LineBGColor);
          paint.Foreground = RuleColor(rule.LineFGColor);
        }
        if (rule.LineDisable) paint.Denied = true;
      },
      [&](const std::string& message) {
        if (show_error_) show_error_(Cp932ToUtf8(message));
      });
  return paint;
}

}  // namespace tavimo
