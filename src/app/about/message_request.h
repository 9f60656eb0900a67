// The message to the author as one GET request: its address and the settings of the
// message dialog's HTTP client. Tested by tests/app/about/send_msg_dlg_test.cpp.
#pragma once

#include <string>
#include <string_view>

#include "app/program/program_settings.h"
#include "http/http_settings.h"

namespace tavimo {

// "%s?Pass=%s&Main=%s&soft=%s": the endpoint, Pass as it is, EncodeQueryValue of the memo's
// CP932 bytes and of ProductVersion. The address holds Pass: it is never logged or shown.
std::string MessageUrl(const TMessageSettings& settings, std::string_view memo_cp932);

// Accept "text/html, */*", User-Agent "Mozilla/3.0 (compatible; Indy Library)",
// Accept-Encoding "deflate, gzip, identity"; a connect time-out of 10 s, the transfer given
// up below 1 byte/s for 30 s or after 60 s, so that a stalled server cannot keep 送る
// disabled; at most 1 MiB of the unused body.
HttpSettings MessageHttpSettings();

}  // namespace tavimo
