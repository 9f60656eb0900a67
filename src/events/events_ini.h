// SPDX-License-Identifier: GPL-3.0-or-later
// Events.ini as text: the canonical form the rules are saved in, and the reading rules of
// such files (trimming, comments, first key and first section win, integer forms).
// Tested by tests/events/events_ini_test.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/event_class.h"

namespace tavimo {

// One section per rule name in rule-list order, fifteen keys each, CR LF line ends and an
// empty line after each section. Rules whose names compare equal share the first one's
// section, which ends up with the last one's values. No rules give an empty text.
std::string EventsText(std::span<const TEventClass> rules);

// A rule for every section in file order, each named after its section; the values of a
// section come from the first section whose name compares equal to it.
std::vector<TEventClass> ParseEvents(std::string_view text);

// An optional sign, then decimal digits, or hexadecimal digits after "$" or "0x"; nothing
// else (an empty text included). Decimal values must fit 32 bits; hexadecimal ones of up
// to eight digits are 32-bit patterns ($FFFFFFFF is -1).
std::optional<std::int32_t> ReadIniInteger(std::string_view value);

}  // namespace tavimo
