// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 bytes to and from the UTF-16 of Qt widgets, at the edge between the core and the
// windows, and the bounded text a widget lays out for a field of any size.
// Tested by tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavimo {

QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);

// Laying out a field of a hostile size would hold the window up (a box's layout of one
// unbroken run grows faster than its length, bench_stationlist), so widgets show
// at most this many characters of a value.
inline constexpr std::size_t kShownCharacters = 4000;
// What a widget shows of a value: the whole text when it has at most kShownCharacters
// characters, else the first kShownCharacters (cut between CP932 characters) followed by
// kCutMark. Only the shown part is converted. Copying takes the whole value instead.
QString ShownText(std::string_view cp932);
inline constexpr char16_t kCutMark = u'\u2026';  // "…"

}  // namespace tavimo
