// SPDX-License-Identifier: GPL-3.0-or-later
// The low-speed guard: a server that stalls, with or without having answered, ends the
// download with a time-out instead of holding the thread; and the overall time-out, which
// ends a body dripped just fast enough to keep the low-speed guard quiet.
#include <gtest/gtest.h>

#include <future>

#include "fixtures/headline_server.h"
#include "directory/headline_settings.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;

class HttpLowSpeedGuard : public ::testing::TestWithParam<Mode> {};

TEST_P(HttpLowSpeedGuard, StalledServerTimesOut) {
  auto server = std::make_unique<HeadlineServer>();
  // No body bytes: curl averages the speed over a few seconds, and bytes that came just
  // before the stall would only delay the guard.
  server->Serve("", GetParam());
  const std::string url = server->BaseUrl() + "/stats/list.v2.zdat";
  auto download = std::async(std::launch::async, [url] {
    HttpSettings settings;
    settings.low_speed_limit = 1;  // the headline's guard, with 2 s instead of 30
    settings.low_speed_time_s = 2;
    return GetResult(settings, url);
  });
  // Bounded: were the guard missing, stopping the server would end the request.
  const bool ended = download.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) server.reset();
  ASSERT_TRUE(ended) << "the low-speed guard did not end the download";
  EXPECT_EQ(download.get(), CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(server->RequestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stalls, HttpLowSpeedGuard, ::testing::Values(Mode::Stall, Mode::StallSilent));

TEST(HttpOverallTimeout, DripFedBodyEndsByTheOverallTimeout) {
  auto server = std::make_unique<HeadlineServer>();
  server->Serve(std::string(1000, 'a'), Mode::Drip);  // 15 minutes at 0.9 s a byte
  const std::string url = server->BaseUrl() + "/stats/list.v2.zdat";
  auto download = std::async(std::launch::async, [url] {
    HttpSettings settings = HeadlineHttpSettings();
    settings.timeout_ms = 2500;  // the headline's 60 s, shortened
    return GetResult(settings, url);
  });
  const bool ended = download.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ended) server.reset();
  ASSERT_TRUE(ended) << "the overall time-out did not end the download";
  EXPECT_EQ(download.get(), CURLE_OPERATION_TIMEDOUT);
}

}  // namespace
}  // namespace tavimo
