// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl's process-wide set-up and tear-down.
#include "http/curl_global.h"

#include <curl/curl.h>

#include "http/http_error.h"

namespace tavimo {

CurlGlobal::CurlGlobal() {
  if (const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    throw HttpError(curl_easy_strerror(code), 0, code);
  }
}

CurlGlobal::~CurlGlobal() { curl_global_cleanup(); }

}  // namespace tavimo
