// SPDX-License-Identifier: GPL-3.0-or-later
// The connect time-out: a server that never completes the connection ends the request with
// a time-out instead of holding the thread.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "http_test_support.h"

namespace tavimo {
namespace {

TEST(HttpConnectTimeout, UnansweredConnectionTimesOut) {
  FullListener listener;
  ASSERT_TRUE(listener.Full()) << "could not fill the accept queue of a loopback listener";
  auto download = std::async(std::launch::async, [url = listener.Url()] {
    HttpSettings settings;
    settings.connect_timeout_ms = 500;  // the headline's guard, with 0.5 s instead of 10
    return GetResult(settings, url);
  });
  // Bounded: the kernel gives up on the SYN retries after about two minutes at the most.
  ASSERT_EQ(download.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the connect time-out did not end the request";
  EXPECT_EQ(download.get(), CURLE_OPERATION_TIMEDOUT);
}

}  // namespace
}  // namespace tavimo
