// SPDX-License-Identifier: GPL-3.0-or-later
// Number and start-time readers.
#include "stationlist/station_values.h"

#include <charconv>
#include <string>

namespace tavimo {

std::int32_t IntegerValue(std::string_view value) {
  std::string_view digits = value;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return 0;
  }
  std::int32_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  if (error != std::errc() || stop != end) return 0;
  return number;
}

namespace {

// Reads `count` digits at `pos`; false when any is missing.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char separator) {
  if (pos >= text.size() || text[pos] != separator) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<std::chrono::sys_seconds> StartTime(std::string_view tims) {
  const std::string text = "20" + std::string(tims);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, year) || pos >= text.size()) return std::nullopt;
  const char date_separator = text[pos];
  if (date_separator != '/' && date_separator != '-') return std::nullopt;
  ++pos;
  if (!ReadDigits(text, pos, 2, month) || !Expect(text, pos, date_separator) ||
      !ReadDigits(text, pos, 2, day) || !Expect(text, pos, ' ') ||
      !ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') ||
      !ReadDigits(text, pos, 2, minute))
    return std::nullopt;
  if (pos < text.size() && (!Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second)))
    return std::nullopt;
  if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

}  // namespace tavimo
