// SPDX-License-Identifier: GPL-3.0-or-later
// Cookies: kept per client, in memory, sent back on the client's next request only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/headline_server.h"
#include "directory/headline_settings.h"
#include "http/http_client.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;
using ::testing::Pair;

TEST(HttpCookies, SentBackByTheSameClientOnly) {
  fixtures::HeadlineServer server;
  server.Serve("SRV=a\n\n");
  server.AddResponseHeader("Set-Cookie: session=ab12; Path=/");
  const std::string url = server.BaseUrl() + "/stats/list.v2.zdat";

  HttpClient first(HeadlineHttpSettings());
  first.Get(url);
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()), Not(Contains(Key("Cookie"))));
  first.Get(url);
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()), Contains(Pair("Cookie", "session=ab12")));

  HttpClient other(HeadlineHttpSettings());
  other.Get(url);
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()), Not(Contains(Key("Cookie"))));

  // The cookies go with the handle, through a move and a move assignment.
  HttpClient moved = std::move(first);
  EXPECT_EQ(moved.Head(url), 200);
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()), Contains(Pair("Cookie", "session=ab12")));
  other = std::move(moved);
  other.Get(url);
  EXPECT_THAT(RequestHeaders(server.LastRequestHead()),
              ::testing::AllOf(Contains(Pair("Cookie", "session=ab12")),
                               Contains(Pair("Accept-Encoding", "deflate, gzip, identity"))));
}

}  // namespace
}  // namespace tavimo
