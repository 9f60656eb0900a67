// SPDX-License-Identifier: GPL-3.0-or-later
// The message to the author as one GET request: its address, the settings of the message
// dialog's HTTP client and the send itself. Tested by tests/app/about/send_msg_dlg_test.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "app/program/program_settings.h"
#include "http/http_client.h"
#include "http/http_settings.h"

namespace tavimo {

// "%s?Pass=%s&Main=%s&soft=%s": the endpoint, then EncodeQueryValue of Pass's bytes, of the
// memo's CP932 bytes and of ProductVersion. The address holds Pass: it is never logged or
// shown.
std::string MessageUrl(const TMessageSettings& settings, std::string_view memo_cp932);

// Accept "text/html, */*", User-Agent "Mozilla/3.0 (compatible; Indy Library)",
// Accept-Encoding "deflate, gzip, identity"; a connect time-out of 10 s, the transfer given
// up below 1 byte/s for 30 s or after 60 s, so that a stalled server cannot keep 送る
// disabled.
HttpSettings MessageHttpSettings();

// How much of the answer's body is read; the rest is left unread. The body is unused.
inline constexpr std::size_t kMessageBodyBound = 1024 * 1024;

// Sends the request on `client`. The status decides: true once a status in 200-299 came,
// however long the body; false when `cancelled()` turned true first. Throws HttpError on a
// failed transfer or any other status.
bool SendMessageRequest(HttpClient& client, const std::string& url, const std::function<bool()>& cancelled);

}  // namespace tavimo
