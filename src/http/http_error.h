// SPDX-License-Identifier: GPL-3.0-or-later
// The exception of every failed HTTP request: a transfer error (message from
// curl_easy_strerror, or ours for what libcurl lets through: a head or a compressed body cut
// short, a body over the limit) or a response status outside 200-299 ("HTTP 404 Not Found").
#pragma once

#include <curl/curl.h>

#include <stdexcept>
#include <string>

namespace tavimo {

class HttpError : public std::runtime_error {
 public:
  HttpError(const std::string& message, long status, CURLcode code)
      : std::runtime_error(message), status_(status), code_(code) {}

  // The status of the response, 0 when no response came (refused, timed out before it).
  long Status() const { return status_; }
  // The transfer error; CURLE_OK when the transfer worked and the status is the failure.
  CURLcode CurlCode() const { return code_; }

 private:
  long status_;
  CURLcode code_;
};

}  // namespace tavimo
