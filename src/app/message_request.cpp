// The message request's address and client settings.
#include "app/message_request.h"

#include "app/encode_query_value.h"
#include "app/version.h"

namespace tavimo {

std::string MessageUrl(const TMessageSettings& settings, std::string_view memo_cp932) {
  return settings.Endpoint + "?Pass=" + settings.Pass + "&Main=" + EncodeQueryValue(memo_cp932) +
         "&soft=" + EncodeQueryValue(ProductVersion());
}

HttpSettings MessageHttpSettings() {
  HttpSettings settings;
  settings.headers = {"Accept: text/html, */*"};
  settings.user_agent = "Mozilla/3.0 (compatible; Indy Library)";
  settings.accept_encoding = "deflate, gzip, identity";
  settings.connect_timeout_ms = 10'000;
  settings.low_speed_limit = 1;
  settings.low_speed_time_s = 30;
  settings.timeout_ms = 60'000;
  settings.max_body_bytes = 1024 * 1024;
  return settings;
}

}  // namespace tavimo
