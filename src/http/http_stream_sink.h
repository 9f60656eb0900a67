// SPDX-License-Identifier: GPL-3.0-or-later
// Receiver of a streamed GET (HttpClient::GetStreamed): the response head first, then the
// body chunk by chunk as it arrives. Both run on the thread that runs the request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

class HttpStreamSink {
 public:
  virtual ~HttpStreamSink() = default;

  // Runs once, before the first body byte, and only for a status in 200-299 (any other
  // status makes GetStreamed throw without calling the sink). `headers` are the response's
  // header lines, "Name: value", without line ends. An exception thrown here ends the
  // transfer and leaves GetStreamed.
  virtual void OnResponse(long status, const std::vector<std::string>& headers) = 0;

  // Each chunk of the (decoded) body. Returning false ends the transfer as a failure.
  virtual bool OnData(std::string_view bytes) = 0;
};

}  // namespace tavimo
