// Request settings of one HttpClient: extra headers, user agent, content decoding and the
// time-outs that keep a stalled server from holding a thread. Used by http_client.cpp.
#pragma once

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
};

}  // namespace tavimo
