// SPDX-License-Identifier: GPL-3.0-or-later
// HttpErrorText: the short Japanese text a window shows for a failed request ("接続できません",
// "見つかりません (404)"), from the transfer's error or the response's status. The library's
// own words (HttpError::what) go beside it, in a tool tip or on stderr.
// Tested by tests/http/http_error_text_test.cpp.
#pragma once

#include <curl/curl.h>

#include <string>

#include "http/http_error.h"

namespace tavimo {

// UTF-8. A status outside 200-299 is the failure when `code` is CURLE_OK; otherwise the
// transfer error is, whatever status came before it.
std::string HttpErrorText(CURLcode code, long status);
std::string HttpErrorText(const HttpError& error);

}  // namespace tavimo
