// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of Events.ini (0x00BBGGRR, red in the low byte) as Qt colours and back.
// Tested by tests/events/qt/event_painter_test.cpp.
#pragma once

#include <QColor>
#include <cstdint>

namespace tavimo {

// Only the low three bytes carry the colour.
inline QColor RuleColor(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

inline std::int32_t RuleColorValue(const QColor& color) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                   static_cast<std::uint32_t>(color.green()) << 8 |
                                   static_cast<std::uint32_t>(color.blue()) << 16);
}

}  // namespace tavimo
