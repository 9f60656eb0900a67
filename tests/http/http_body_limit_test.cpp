// SPDX-License-Identifier: GPL-3.0-or-later
// The limit on the body that Get keeps: a plain body and a gzip bomb over it fail while the
// process stays small; a body up to it arrives whole; a streamed GET has no limit.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "fixtures/content_encoding.h"
#include "fixtures/headline_server.h"
#include "directory/headline_settings.h"
#include "http/http_client.h"
#include "http/http_error.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The error of a GET that must fail.
HttpError GetError(HttpClient& client, const std::string& url) {
  try {
    client.Get(url);
  } catch (const HttpError& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return HttpError("", 0, CURLE_OK);
}

TEST(HttpBodyLimit, BodyUpToTheLimitArrivesAndOneByteMoreFails) {
  HeadlineServer server;
  HttpSettings settings = HeadlineHttpSettings();
  settings.max_body_bytes = 1000;
  HttpClient client(settings);
  const std::string url = server.BaseUrl() + "/";
  for (const Mode mode : {Mode::Identity, Mode::Gzip}) {
    server.Serve(std::string(1000, 'a'), mode);
    EXPECT_EQ(client.Get(url).size(), 1000u);
    server.Serve(std::string(1001, 'a'), mode);
    const HttpError error = GetError(client, url);
    EXPECT_EQ(error.CurlCode(), CURLE_FILESIZE_EXCEEDED);
    EXPECT_EQ(error.Status(), 200);
    EXPECT_STREQ(error.what(), "response body larger than 1000 bytes");
  }
}

TEST(HttpBodyLimit, EndlessBodyFailsAtTheLimit) {
  HeadlineServer server;
  server.Serve(std::string(64 * 1024, 'a'), Mode::Endless);
  HttpClient client(HeadlineHttpSettings());
  EXPECT_EQ(GetError(client, server.BaseUrl() + "/").CurlCode(), CURLE_FILESIZE_EXCEEDED);
}

TEST(HttpBodyLimit, GzipBombFailsAtTheLimitAndTheProcessStaysSmall) {
  constexpr std::size_t kExpanded = std::size_t{512} * 1024 * 1024;  // 16 times the limit
  HeadlineServer server;
  server.Serve(fixtures::GzipOfZeros(kExpanded), Mode::AsGzip);  // about half a megabyte
  HttpClient client(HeadlineHttpSettings());
  const long before = PeakResidentKiB();
  EXPECT_EQ(GetError(client, server.BaseUrl() + "/").CurlCode(), CURLE_FILESIZE_EXCEEDED);
  // The body kept is at most the limit; without it the body alone would be 512 MiB.
  const long grown_mib = (PeakResidentKiB() - before) / 1024;
  EXPECT_LT(grown_mib, 256) << "the peak grew by " << grown_mib << " MiB";
}

TEST(HttpBodyLimit, StreamedGetHasNoLimit) {
  struct CountingSink : HttpStreamSink {
    void OnResponse(long, const std::vector<std::string>&) override {}
    bool OnData(std::string_view bytes) override {
      received += bytes.size();
      return received < 1024 * 1024;  // ends the endless body after a megabyte
    }
    std::size_t received = 0;
  };
  HeadlineServer server;
  server.Serve(std::string(64 * 1024, 'a'), Mode::Endless);
  HttpSettings settings;
  settings.max_body_bytes = 1000;
  HttpClient client(settings);
  CountingSink sink;
  try {
    client.GetStreamed(server.BaseUrl() + "/", sink, [] { return false; });
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.CurlCode(), CURLE_WRITE_ERROR);  // the sink's refusal, not the limit
  }
  EXPECT_GE(sink.received, 1024u * 1024u);
}

}  // namespace
}  // namespace tavimo
