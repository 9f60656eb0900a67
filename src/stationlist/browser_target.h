// SPDX-License-Identifier: GPL-3.0-or-later
// The page the browser pane shows for a station's URL value. Tested by
// tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QString>
#include <string_view>

namespace tavimo {

// The whole URL value when it contains "http://" (case-sensitive) and is also a valid http
// or https address; "about:blank" otherwise, so javascript:, file: or data: never load.
QString BrowserTarget(std::string_view url_value);

}  // namespace tavimo
