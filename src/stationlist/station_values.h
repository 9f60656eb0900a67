// SPDX-License-Identifier: GPL-3.0-or-later
// How the list reads a field value as a number and a start time as an instant, for the sort
// and the status bar. Tested by tests/stationlist/compare_stations_test.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavimo {

// A whole decimal number (optional sign, digits, within 32 bits); anything else is 0.
std::int32_t IntegerValue(std::string_view value);

// "20" + TIMS read as yyyy/mm/dd hh:mm[:ss] ("-" also separates the date); nullopt when it
// is not a valid date and time.
std::optional<std::chrono::sys_seconds> StartTime(std::string_view tims);

}  // namespace tavimo
