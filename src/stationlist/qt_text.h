// CP932 bytes to and from the UTF-16 of Qt widgets, at the edge between the core and the
// windows. Tested by tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavimo {

QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);

}  // namespace tavimo
