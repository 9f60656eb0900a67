// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the headline download's client: the request headers the directory
// expects and the time-outs that keep a stalled directory from stopping every refresh.
// Tested by tests/directory/headline_settings_test.cpp.
#pragma once

#include "http/http_settings.h"

namespace tavimo {

// Accept "text/html, */*", User-Agent "Mozilla/3.0 (compatible; Indy Library)",
// Accept-Encoding "deflate, gzip, identity" (decoded by the client), connect time-out 10 s,
// the transfer given up when it moves less than 1 byte/s for 30 s or has not ended after
// 60 s, and at most 32 MiB of decoded body (about a hundred times today's directory).
HttpSettings HeadlineHttpSettings();

}  // namespace tavimo
