// SPDX-License-Identifier: GPL-3.0-or-later
// HttpClient::Head: the status of any response, an error only when none came.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "fixtures/headline_server.h"
#include "http/http_client.h"
#include "http/http_error.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;

class HttpHeadStatus : public ::testing::TestWithParam<int> {};

TEST_P(HttpHeadStatus, GivesTheStatus) {
  HeadlineServer server;
  server.Serve("body that a HEAD never sees", Mode::Status, GetParam());
  HttpClient client;
  EXPECT_EQ(client.Head(server.BaseUrl() + "/live"), GetParam());
  EXPECT_THAT(server.LastRequestHead(), ::testing::StartsWith("HEAD /live HTTP/1.1\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpHeadStatus, ::testing::Values(200, 302, 400, 404, 405, 501));

TEST(HttpHead, IcyAnswerCountsAs200) {
  HeadlineServer server;
  server.Serve("", Mode::Icy);
  HttpClient client;
  EXPECT_EQ(client.Head(server.BaseUrl() + "/"), 200);
}

TEST(HttpHead, ThrowsWhenNoResponseComes) {
  const RefusingPort port;
  HttpClient client;
  try {
    client.Head(port.Url());
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Status(), 0);
    EXPECT_EQ(error.CurlCode(), CURLE_COULDNT_CONNECT);
  }
}

TEST(HttpHead, GetAfterHeadOnTheSameClientFetchesTheBody) {
  HeadlineServer server;
  server.Serve("stream bytes");
  HttpClient client;
  EXPECT_EQ(client.Head(server.BaseUrl() + "/"), 200);
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "stream bytes");
  EXPECT_THAT(server.LastRequestHead(), ::testing::StartsWith("GET / HTTP/1.1\r\n"));
}

TEST(HttpHead, CancelEndsAHeadThatGetsNoAnswer) {
  auto server = std::make_unique<HeadlineServer>();
  server->Serve("", Mode::StallSilent);
  std::atomic<bool> stop{false};
  auto head = std::async(std::launch::async, [&] {
    HttpClient client;
    return client.Head(server->BaseUrl() + "/", [&] { return stop.load(); });
  });
  ASSERT_TRUE(server->WaitForRequests(1, std::chrono::seconds(10)));
  stop = true;
  const bool ended = head.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!ended) server.reset();  // closes the connection, so the request ends anyway
  ASSERT_TRUE(ended);
  EXPECT_EQ(head.get(), std::nullopt);
}

}  // namespace
}  // namespace tavimo
