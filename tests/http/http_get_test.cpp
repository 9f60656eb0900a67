// SPDX-License-Identifier: GPL-3.0-or-later
// HttpClient::Get against the headline fixture server: content decoding, error statuses,
// broken transfers and refused connections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/content_encoding.h"
#include "fixtures/headline_server.h"
#include "fixtures/read_fixture.h"
#include "directory/headline_settings.h"
#include "http/http_client.h"
#include "http/http_error.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;

class HttpGetEncoding : public ::testing::TestWithParam<Mode> {};

TEST_P(HttpGetEncoding, BodyArrivesDecodedAndByteExact) {
  const std::string body = fixtures::ReadFixture("headline_normal.dat");
  HeadlineServer server;
  server.Serve(body, GetParam());
  HttpClient client(HeadlineHttpSettings());
  EXPECT_EQ(client.Get(server.BaseUrl() + "/stats/list.v2.zdat"), body);
  EXPECT_THAT(server.LastRequestHead(), ::testing::StartsWith("GET /stats/list.v2.zdat HTTP/1.1\r\n"));
}

INSTANTIATE_TEST_SUITE_P(AllForms, HttpGetEncoding,
                         ::testing::Values(Mode::Identity, Mode::Gzip, Mode::Deflate,
                                           Mode::RawDeflate, Mode::Icy));

TEST(HttpGet, WithoutAcceptEncodingNothingIsDecoded) {
  const std::string body = fixtures::ReadFixture("headline_normal.dat");
  HeadlineServer server;
  server.Serve(body, Mode::Gzip);
  HttpClient client;
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"),
            fixtures::Compress(body, fixtures::Compression::Gzip));
}

TEST(HttpGet, AnyStatusInTheTwoHundredsIsSuccess) {
  HeadlineServer server;
  server.Serve("", Mode::Status, 204);
  HttpClient client;
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "");
  server.Serve("partial", Mode::Status, 203);
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "partial");
}

struct FailureCase {
  Mode mode;
  int status;           // served
  long error_status;    // HttpError::Status()
  CURLcode error_code;  // HttpError::CurlCode()
  const char* message;  // what()
};

class HttpGetFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpGetFailure, Throws) {
  const FailureCase& failure = GetParam();
  HeadlineServer server;
  server.Serve(fixtures::ReadFixture("headline_normal.dat"), failure.mode, failure.status);
  HttpClient client(HeadlineHttpSettings());
  try {
    client.Get(server.BaseUrl() + "/stats/list.v2.zdat");
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Status(), failure.error_status);
    EXPECT_EQ(error.CurlCode(), failure.error_code);
    EXPECT_STREQ(error.what(), failure.message);
  }
  EXPECT_EQ(server.RequestCount(), 1);  // a redirect is not followed
}

INSTANTIATE_TEST_SUITE_P(
    StatusesAndBrokenTransfers, HttpGetFailure,
    ::testing::Values(
        FailureCase{Mode::Status, 404, 404, CURLE_OK, "HTTP 404 Not Found"},
        FailureCase{Mode::Status, 500, 500, CURLE_OK, "HTTP 500 Internal Server Error"},
        FailureCase{Mode::Status, 302, 302, CURLE_OK, "HTTP 302 Found"},
        FailureCase{Mode::Gzip, 404, 404, CURLE_OK, "HTTP 404 Not Found"},
        FailureCase{Mode::Truncated, 200, 200, CURLE_PARTIAL_FILE,
                    curl_easy_strerror(CURLE_PARTIAL_FILE)},
        FailureCase{Mode::CorruptGzip, 200, 200, CURLE_BAD_CONTENT_ENCODING,
                    curl_easy_strerror(CURLE_BAD_CONTENT_ENCODING)},
        // Cut short with a Content-Length that matches: only the compressed stream tells.
        FailureCase{Mode::GzipCut, 200, 200, CURLE_PARTIAL_FILE,
                    "the compressed body was cut short"},
        FailureCase{Mode::DeflateCut, 200, 200, CURLE_PARTIAL_FILE,
                    "the compressed body was cut short"}));

// A response that is only what the server sent before it closed the connection.
struct RawCase {
  const char* response;
  bool complete;  // a whole response head: an empty body then is a body
};

class HttpGetRawResponse : public ::testing::TestWithParam<RawCase> {};

TEST_P(HttpGetRawResponse, HeadCutShortIsAnErrorAndNeverAnEmptyBody) {
  HeadlineServer server;
  server.Serve(GetParam().response, Mode::Raw);
  HttpClient client(HeadlineHttpSettings());
  const std::string url = server.BaseUrl() + "/stats/list.v2.zdat";
  if (GetParam().complete) {
    EXPECT_EQ(client.Get(url), "");
    EXPECT_EQ(client.Head(url), 200);
    return;
  }
  EXPECT_THROW(client.Get(url), HttpError);
  EXPECT_THROW(client.Head(url), HttpError);
  try {
    client.Get(url);
  } catch (const HttpError& error) {
    EXPECT_NE(error.CurlCode(), CURLE_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CutPoints, HttpGetRawResponse,
    ::testing::Values(RawCase{"HTTP/1.1 200 OK\r\nContent-Le", false},
                      RawCase{"HTTP/1.1 200 OK\r\n", false},
                      RawCase{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", false},
                      RawCase{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r", false},
                      RawCase{"HTTP/1.1 200", false},
                      RawCase{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", false},
                      RawCase{"", false},
                      RawCase{"HTTP/1.1 200 OK\r\n\r\n", true},
                      RawCase{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true}));

TEST(HttpGet, TheServersReasonIsBoundedAndLosesControlAndDirectionCharacters) {
  const std::string accent = "\xC3\xA9";  // é
  const std::string bad = "\xEF\xBF\xBD";   // U+FFFD
  std::string long_reason, two_hundred;
  for (int i = 0; i < 300; ++i) long_reason += accent;
  for (int i = 0; i < 200; ++i) two_hundred += accent;
  const std::pair<std::string, std::string> cases[] = {
      {"Not\x01 Found\x7F\t", "Not Found"},
      {"Not\rFound", "NotFound"},
      {"\xE2\x80\xAE" "dnuoF toN", "dnuoF toN"},                         // U+202E
      {"a\xE2\x81\xA6" "b\xE2\x81\xA9" "c\xE2\x80\x8F" "d\xD8\x9C" "e\xE2\x80\xA8" "f",
       "abcdef"},                                                       // isolates, marks
      {"x\xC2\x85y\xC2\x9Bz", "xyz"},                                   // C1 controls
      {"\xFFok\xE2\x80", bad + "ok" + bad + bad},                          // not UTF-8
      {"\xE2\x80\x01\xAE", bad + bad + bad},                               // no RLO joined up
      {"\xED\xA0\x80\xE0\x80\xAE", bad + bad + bad + bad + bad + bad},       // surrogate, overlong
      {"\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93",
       "\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"},
      {two_hundred, two_hundred},
      {long_reason, two_hundred + "\xE2\x80\xA6"},
      {std::string(199, 'x') + "\x01\xE2\x80\x8Ey", std::string(199, 'x') + "y"},
  };
  for (const auto& [reason, shown] : cases) {
    HeadlineServer server;
    server.Serve("HTTP/1.1 404 " + reason + "\r\nContent-Length: 0\r\n\r\n", Mode::Raw);
    HttpClient client(HeadlineHttpSettings());
    std::string what;
    try {
      client.Get(server.BaseUrl() + "/stats/list.v2.zdat");
    } catch (const HttpError& error) {
      what = error.what();
    }
    EXPECT_EQ(what, "HTTP 404 " + shown) << ::testing::PrintToString(reason);
  }
}

TEST(HttpGet, RefusedConnectionThrowsWithoutStatus) {
  const RefusingPort port;
  HttpClient client(HeadlineHttpSettings());
  try {
    client.Get(port.Url());
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.Status(), 0);
    EXPECT_EQ(error.CurlCode(), CURLE_COULDNT_CONNECT);
    EXPECT_STREQ(error.what(), curl_easy_strerror(CURLE_COULDNT_CONNECT));
  }
}

TEST(HttpGet, OnlyHttpUrlsAreFetched) {
  HttpClient client;
  try {
    client.Get("file:///etc/passwd");
    FAIL() << "no error";
  } catch (const HttpError& error) {
    EXPECT_EQ(error.CurlCode(), CURLE_UNSUPPORTED_PROTOCOL);
  }
}

TEST(HttpGet, OneClientServesRequestsOneAfterAnother) {
  HeadlineServer server;
  HttpClient client(HeadlineHttpSettings());
  server.Serve("first", Mode::Gzip);
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "first");
  server.Serve("", Mode::Status, 404);
  EXPECT_THROW(client.Get(server.BaseUrl() + "/"), HttpError);
  server.Serve("third", Mode::RawDeflate);
  EXPECT_EQ(client.Get(server.BaseUrl() + "/"), "third");
  EXPECT_EQ(server.RequestCount(), 3);
}

}  // namespace
}  // namespace tavimo
