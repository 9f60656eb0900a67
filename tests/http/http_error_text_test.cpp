// SPDX-License-Identifier: GPL-3.0-or-later
// HttpErrorText: the table of codes and statuses, and the texts of real failures on
// loopback (a refused port, a 404, a server that stalls, one that closes without a word).
#include "http/http_error_text.h"

#include <gtest/gtest.h>

#include <chrono>

#include "fixtures/headline_server.h"
#include "http/http_client.h"
#include "http_test_support.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using Mode = HeadlineServer::Mode;

TEST(HttpErrorText, CodesAndStatuses) {
  const struct {
    CURLcode code;
    long status;
    const char* text;
  } cases[] = {
      {CURLE_COULDNT_CONNECT, 0, "接続できません"},
      {CURLE_COULDNT_RESOLVE_HOST, 0, "名前を解決できません"},
      {CURLE_OPERATION_TIMEDOUT, 0, "タイムアウトしました"},
      {CURLE_GOT_NOTHING, 0, "応答がありません"},
      {CURLE_PARTIAL_FILE, 200, "転送が途中で切れました"},  // the transfer, not the status
      {CURLE_BAD_CONTENT_ENCODING, 200, "圧縮された内容を展開できません"},
      {CURLE_FILESIZE_EXCEEDED, 200, "応答が大きすぎます"},
      {CURLE_SSL_CONNECT_ERROR, 0, "安全な接続を確立できません"},
      {CURLE_LDAP_CANNOT_BIND, 0, "通信に失敗しました"},  // any other: its kind only
      {CURLE_OK, 404, "見つかりません (404)"},
      {CURLE_OK, 403, "アクセスが拒否されました (403)"},
      {CURLE_OK, 500, "サーバー内部のエラーです (500)"},
      {CURLE_OK, 503, "サービスを利用できません (503)"},
      {CURLE_OK, 302, "転送先には従いません (302)"},
      {CURLE_OK, 418, "要求を受け付けません (418)"},
      {CURLE_OK, 599, "サーバーのエラーです (599)"},
      {CURLE_OK, 100, "予期しない応答です (100)"},
      {CURLE_OK, 200, ""},  // no failure at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(HttpErrorText(c.code, c.status), c.text) << c.code << " " << c.status;
}

// The text of what a real request threw.
std::string FailureText(const std::string& url, const HttpSettings& settings = {}) {
  HttpClient client(settings);
  try {
    client.Get(url);
  } catch (const HttpError& error) {
    return HttpErrorText(error);
  }
  return "no failure";
}

TEST(HttpErrorText, RealFailuresOnLoopback) {
  const RefusingPort refusing;
  EXPECT_EQ(FailureText(refusing.Url()), "接続できません");

  HeadlineServer server;
  server.Serve("gone", Mode::Status, 404);
  EXPECT_EQ(FailureText(server.BaseUrl() + "/stats/list.v2.zdat"), "見つかりません (404)");

  server.Serve("", Mode::Raw);  // the connection closes before any answer
  EXPECT_EQ(FailureText(server.BaseUrl() + "/"), "応答がありません");

  // Silent after the request: the stall guard ends it, within its 1 s and a margin.
  server.Serve("", Mode::StallSilent);
  HttpSettings guarded;
  guarded.low_speed_limit = 1;
  guarded.low_speed_time_s = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureText(server.BaseUrl() + "/", guarded), "タイムアウトしました");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tavimo
