// SPDX-License-Identifier: GPL-3.0-or-later
// Request settings of one HttpClient: extra headers, user agent, content decoding, the
// time-outs that keep a stalled or dripping server from holding a thread, and the most body
// that Get keeps in memory. Used by http_client.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavimo {

struct HttpSettings {
  std::vector<std::string> headers;  // extra request headers, "Name: value"
  std::string user_agent;            // empty: none sent
  std::string accept_encoding;       // empty: no Accept-Encoding, no decoding
  long connect_timeout_ms = 0;       // 0: none
  long low_speed_limit = 0;          // bytes/s; with low_speed_time_s, the stall guard
  long low_speed_time_s = 0;
  long timeout_ms = 0;               // the whole request, connect to last byte; 0: none
  // The decoded body that Get keeps, in bytes; beyond it Get fails. 0: no limit. A streamed
  // GET keeps nothing, so this does not apply to it.
  std::size_t max_body_bytes = 0;
};

}  // namespace tavimo
