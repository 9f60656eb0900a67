// The message request's address and client settings.
#include "app/about/message_request.h"

#include "app/about/encode_query_value.h"
#include "app/program/version.h"
#include "directory/headline_settings.h"

namespace tavimo {

std::string MessageUrl(const TMessageSettings& settings, std::string_view memo_cp932) {
  return settings.Endpoint + "?Pass=" + settings.Pass + "&Main=" + EncodeQueryValue(memo_cp932) +
         "&soft=" + EncodeQueryValue(ProductVersion());
}

HttpSettings MessageHttpSettings() {
  // The headline's client, whose headers the message script expects as well; its answer is
  // a short page.
  HttpSettings settings = HeadlineHttpSettings();
  settings.max_body_bytes = 1024 * 1024;
  return settings;
}

}  // namespace tavimo
