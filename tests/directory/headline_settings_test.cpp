// SPDX-License-Identifier: GPL-3.0-or-later
// The request head that the headline client sends, as the fixture server received it.
#include "directory/headline_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/headline_server.h"
#include "http/http_client.h"
#include "http/http_test_support.h"

namespace tavimo {
namespace {

using ::testing::Pair;
using ::testing::UnorderedElementsAre;

TEST(HeadlineHttpSettings, SendsExactlyTheHeadlineHeaders) {
  fixtures::HeadlineServer server;
  server.Serve("SRV=a\n\n");
  HttpClient client(HeadlineHttpSettings());
  client.Get(server.BaseUrl() + "/stats/list.v2.zdat");
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()),
              UnorderedElementsAre(Pair("Host", "127.0.0.1:" + std::to_string(server.Port())),
                                   Pair("Accept", "text/html, */*"),
                                   Pair("User-Agent", "Mozilla/3.0 (compatible; Indy Library)"),
                                   Pair("Accept-Encoding", "deflate, gzip, identity")));
}

TEST(HeadlineHttpSettings, GuardsAgainstStalls) {
  const HttpSettings settings = HeadlineHttpSettings();
  EXPECT_EQ(settings.connect_timeout_ms, 10'000);
  EXPECT_EQ(settings.low_speed_limit, 1);
  EXPECT_EQ(settings.low_speed_time_s, 30);
  EXPECT_EQ(settings.timeout_ms, 60'000);
  EXPECT_EQ(settings.max_body_bytes, 32u * 1024 * 1024);
}

TEST(HttpSettings, DefaultClientSendsNoUserAgentAndNoEncoding) {
  fixtures::HeadlineServer server;
  server.Serve("x");
  HttpClient client;
  client.Get(server.BaseUrl() + "/");
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()),
              UnorderedElementsAre(Pair("Host", "127.0.0.1:" + std::to_string(server.Port())),
                                   Pair("Accept", "*/*")));
}

}  // namespace
}  // namespace tavimo
