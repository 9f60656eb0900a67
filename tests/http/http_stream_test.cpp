// SPDX-License-Identifier: GPL-3.0-or-later
// HttpClient::GetStreamed: the response head before the body, the body in chunks, and a
// cancel that ends a stalled stream within about a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "fixtures/headline_server.h"
#include "fixtures/read_fixture.h"
#include "http/http_client.h"
#include "http/http_error.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what arrives, in order; its state is read from the test thread while a stream runs.
class RecordingSink : public HttpStreamSink {
 public:
  void OnResponse(long status, const std::vector<std::string>& headers) override {
    std::lock_guard lock(mutex_);
    events_.push_back("response " + std::to_string(status));
    headers_ = headers;
  }
  bool OnData(std::string_view bytes) override {
    std::lock_guard lock(mutex_);
    if (events_.empty() || events_.back() != "data") events_.push_back("data");
    body_.append(bytes);
    ++chunks_;
    arrived_.notify_all();
    return accept_data_;
  }
  bool WaitForBody(std::size_t size) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return body_.size() >= size; });
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> Headers() const {
    std::lock_guard lock(mutex_);
    return headers_;
  }
  std::string Body() const {
    std::lock_guard lock(mutex_);
    return body_;
  }
  int Chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_;
  }
  void RefuseData() { accept_data_ = false; }

 private:
  mutable std::mutex mutex_;  // guards everything below but accept_data_
  std::condition_variable arrived_;
  std::vector<std::string> events_;
  std::vector<std::string> headers_;
  std::string body_;
  int chunks_ = 0;
  std::atomic<bool> accept_data_{true};
};

const std::function<bool()> kNeverCancelled = [] { return false; };

// A body of several hundred kilobytes, so that it arrives in many chunks.
std::string LargeBody() {
  const std::string headline = fixtures::ReadFixture("headline_normal.dat");
  std::string body;
  while (body.size() < 512 * 1024) body += headline;
  return body;
}

class HttpStreamForms : public ::testing::TestWithParam<Mode> {};

TEST_P(HttpStreamForms, HeadComesOnceBeforeTheBody) {
  const std::string body = LargeBody();
  HeadlineServer server;
  server.Serve(body, GetParam());
  HttpSettings settings;
  settings.accept_encoding = "deflate, gzip, identity";
  HttpClient client(settings);
  RecordingSink sink;
  EXPECT_EQ(client.GetStreamed(server.BaseUrl() + "/live", sink, kNeverCancelled),
            HttpClient::StreamEnd::Completed);
  EXPECT_THAT(sink.Events(), ElementsAre("response 200", "data"));
  EXPECT_THAT(sink.Headers(), Contains("Content-Type: " + std::string(GetParam() == Mode::Icy
                                                                          ? "audio/mpeg"
                                                                          : "text/plain")));
  EXPECT_GT(sink.Chunks(), 1);
  EXPECT_EQ(sink.Body(), body);
}

INSTANTIATE_TEST_SUITE_P(Forms, HttpStreamForms, ::testing::Values(Mode::Identity, Mode::Gzip, Mode::Icy));

TEST(HttpStream, ErrorStatusThrowsWithoutCallingTheSink) {
  HeadlineServer server;
  HttpClient client;
  for (const int status : {404, 302, 400}) {
    server.Serve("error page", Mode::Status, status);
    RecordingSink sink;
    try {
      client.GetStreamed(server.BaseUrl() + "/live", sink, kNeverCancelled);
      ADD_FAILURE() << "no error for " << status;
    } catch (const HttpError& error) {
      EXPECT_EQ(error.Status(), status);
    }
    EXPECT_THAT(sink.Events(), IsEmpty());
  }
}

TEST(HttpStream, SinkRefusingDataEndsTheTransferAsAFailure) {
  HeadlineServer server;
  server.Serve(LargeBody());
  HttpClient client;
  RecordingSink sink;
  sink.RefuseData();
  try {
    client.GetStreamed(server.BaseUrl() + "/live", sink, kNeverCancelled);
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.CurlCode(), CURLE_WRITE_ERROR);
  }
  EXPECT_EQ(sink.Chunks(), 1);
}

TEST(HttpStream, ExceptionOfTheSinkComesOutUnchanged) {
  struct DiskFull : std::runtime_error {
    DiskFull() : std::runtime_error("disk full") {}
  };
  struct ThrowingSink : HttpStreamSink {
    void OnResponse(long, const std::vector<std::string>&) override { throw DiskFull(); }
    bool OnData(std::string_view) override { return true; }
  };
  HeadlineServer server;
  server.Serve("abc");
  HttpClient client;
  ThrowingSink sink;
  EXPECT_THROW(client.GetStreamed(server.BaseUrl() + "/", sink, kNeverCancelled), DiskFull);
  EXPECT_THROW(client.GetStreamed(server.BaseUrl() + "/", sink, [] () -> bool { throw DiskFull(); }),
               DiskFull);
}

// The cancel check of a running request: counts its polls, and turns true on Stop().
class CancelSwitch {
 public:
  bool Poll() {
    std::lock_guard lock(mutex_);
    ++polls_;
    polled_.notify_all();
    return stopped_;
  }
  // Waits for `more` polls after the call; false if they do not come within 10 s.
  bool WaitForPolls(int more) {
    std::unique_lock lock(mutex_);
    const int target = polls_ + more;
    return polled_.wait_for(lock, std::chrono::seconds(10), [&] { return polls_ >= target; });
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }

 private:
  std::mutex mutex_;  // guards both fields
  std::condition_variable polled_;
  int polls_ = 0;
  bool stopped_ = false;
};

// Runs a streamed GET on its own thread, as the recorder does, until the test cancels it.
struct CancelCase {
  Mode mode;
  std::size_t body_before_stall;
};

class HttpStreamCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(HttpStreamCancel, EndsAStalledStreamWithinAboutASecond) {
  const CancelCase& stall = GetParam();
  auto server = std::make_unique<HeadlineServer>();
  server->Serve(std::string(stall.body_before_stall, 'a'), stall.mode);
  const std::string url = server->BaseUrl() + "/live";
  RecordingSink sink;
  CancelSwitch cancel;
  auto stream = std::async(std::launch::async, [&] {
    HttpClient client;
    return client.GetStreamed(url, sink, [&] { return cancel.Poll(); });
  });
  ASSERT_TRUE(server->WaitForRequests(1, std::chrono::seconds(10)));
  ASSERT_TRUE(sink.WaitForBody(stall.body_before_stall));
  // Two polls with nothing arriving: from here on only libcurl's idle timer calls the check.
  ASSERT_TRUE(cancel.WaitForPolls(2));

  cancel.Stop();
  // libcurl polls the cancel check about once a second while nothing arrives.
  const bool ended = stream.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  if (!ended) server.reset();  // closes the stalled connection, so the stream ends anyway
  ASSERT_TRUE(ended) << "the cancel did not end the stream";
  EXPECT_EQ(stream.get(), HttpClient::StreamEnd::Cancelled);
  if (stall.mode == Mode::Stall) {
    EXPECT_THAT(sink.Events(), ElementsAre("response 200", "data"));
  } else {
    EXPECT_THAT(sink.Events(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Stalls, HttpStreamCancel,
                         ::testing::Values(CancelCase{Mode::Stall, 1000},
                                           CancelCase{Mode::StallSilent, 0}));

TEST(HttpStream, CancelledGetGivesNoBody) {
  HeadlineServer server;
  server.Serve("partial", Mode::Stall);
  HttpSettings settings;  // bounded: without the cancel, the guard ends the request
  settings.low_speed_limit = 1;
  settings.low_speed_time_s = 2;
  HttpClient client(settings);
  std::atomic<int> polls{0};
  // Cancelled at the second poll: the body has come by then or not, the result is the same.
  EXPECT_EQ(client.Get(server.BaseUrl() + "/", [&] { return ++polls >= 2; }), std::nullopt);
}

}  // namespace
}  // namespace tavimo
