// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP client over one curl easy handle: GET into memory, HEAD, and a GET streamed into
// a sink with a cancel check. Tested by tests/http/ against the headline fixture server.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "http/curl_handles.h"
#include "http/http_settings.h"
#include "http/http_stream_sink.h"

namespace tavimo {

// Every request of a client carries its settings and its cookies: curl's cookie engine
// keeps them in memory, per client, for the client's life. Redirects are never followed.
// A client belongs to one thread at a time; it can be moved, not copied. A moved-from client
// may only be destroyed or assigned to.
//
// Cancel checks run from curl's progress callback, which libcurl calls about once a second
// even while no data arrives, so a cancel ends a stalled request within about a second.
// An exception thrown by a sink or a cancel check ends the transfer and is rethrown as is.
//
// With an accept_encoding setting the client undoes the response's Content-Encoding itself
// (ContentDecoder). A connection that closes before the response head is complete, and a
// compressed body whose stream does not reach its end, fail with CURLE_PARTIAL_FILE: what
// came is never taken for a whole (perhaps empty) body.
class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = {});
  HttpClient(HttpClient&&) noexcept = default;
  HttpClient& operator=(HttpClient&& other) noexcept;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The body. Throws HttpError on a transfer failure or a status outside 200-299
  // (a redirect is not followed, so it counts as an error too), and with
  // CURLE_FILESIZE_EXCEEDED once the decoded body would pass the max_body_bytes setting.
  std::string Get(const std::string& url);
  // The same, ending early when `cancelled()` turns true: nullopt then.
  std::optional<std::string> Get(const std::string& url, const std::function<bool()>& cancelled);

  // The status, whatever it is. Throws HttpError when no response came.
  long Head(const std::string& url);
  // The same, ending early when `cancelled()` turns true: nullopt then.
  std::optional<long> Head(const std::string& url, const std::function<bool()>& cancelled);

  // Streamed GET: sink.OnResponse(status, headers) runs once before the first body byte,
  // sink.OnData(bytes) for each chunk. A status outside 200-299, a transfer failure or
  // OnData returning false throw HttpError. `cancelled()` is polled from the progress
  // callback; when it turns true the transfer ends and the result is Cancelled.
  enum class StreamEnd { Completed, Cancelled };
  StreamEnd GetStreamed(const std::string& url, HttpStreamSink& sink,
                        const std::function<bool()>& cancelled);

  const HttpSettings& Settings() const { return settings_; }

 private:
  enum class Method { Get, Head };
  struct Outcome {
    long status = 0;
    bool cancelled = false;
  };
  Outcome Perform(const std::string& url, Method method, HttpStreamSink* sink,
                  const std::function<bool()>* cancelled);

  // The easy handle points into both lists (curl copies strings, not lists), so the handle
  // goes first whenever they are freed or replaced.
  HttpSettings settings_;
  CurlList header_list_;
  CurlList ok_aliases_;
  CurlEasyHandle handle_;
};

}  // namespace tavimo
