// SPDX-License-Identifier: GPL-3.0-or-later
// The headline download's request settings.
#include "directory/headline_settings.h"

namespace tavimo {

HttpSettings HeadlineHttpSettings() {
  HttpSettings settings;
  settings.headers = {"Accept: text/html, */*"};
  settings.user_agent = "Mozilla/3.0 (compatible; Indy Library)";
  settings.accept_encoding = "deflate, gzip, identity";
  settings.connect_timeout_ms = 10'000;
  settings.low_speed_limit = 1;
  settings.low_speed_time_s = 30;
  settings.timeout_ms = 60'000;
  settings.max_body_bytes = 32 * 1024 * 1024;
  return settings;
}

}  // namespace tavimo
