// SPDX-License-Identifier: GPL-3.0-or-later
// The message request's address, client settings and send.
#include "app/about/message_request.h"

#include "app/about/encode_query_value.h"
#include "app/program/version.h"
#include "directory/headline_settings.h"
#include "http/http_stream_sink.h"

namespace tavimo {
namespace {

// Thrown past the bound: the answer has said what counts, the rest is not waited for.
struct BodyBoundReached {};

class BoundedSink : public HttpStreamSink {
 public:
  void OnResponse(long, const std::vector<std::string>&) override {}
  bool OnData(std::string_view bytes) override {
    read_ += bytes.size();
    if (read_ > kMessageBodyBound) throw BodyBoundReached{};
    return true;
  }

 private:
  std::size_t read_ = 0;
};

}  // namespace

std::string MessageUrl(const TMessageSettings& settings, std::string_view memo_cp932) {
  // Pass encoded too: a "#" or "&" in it would otherwise cut the address short.
  return settings.Endpoint + "?Pass=" + EncodeQueryValue(settings.Pass) + "&Main=" +
         EncodeQueryValue(memo_cp932) + "&soft=" + EncodeQueryValue(ProductVersion());
}

HttpSettings MessageHttpSettings() {
  // The headline's client, whose headers the message script expects as well.
  return HeadlineHttpSettings();
}

bool SendMessageRequest(HttpClient& client, const std::string& url, const std::function<bool()>& cancelled) {
  BoundedSink sink;
  try {
    return client.GetStreamed(url, sink, cancelled) == HttpClient::StreamEnd::Completed;
  } catch (const BodyBoundReached&) {
    return true;  // only a status in 200-299 reaches the body
  }
}

}  // namespace tavimo
