// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of failed requests, for the codes and statuses a listener meets; the rest say
// what kind of failure it was and leave the details to the library's words.
#include "http/http_error_text.h"

namespace tavimo {
namespace {

std::string StatusText(long status) {
  const char* text = nullptr;
  switch (status) {
    case 400: text = "要求が正しくありません"; break;
    case 401: text = "認証が必要です"; break;
    case 403: text = "アクセスが拒否されました"; break;
    case 404: text = "見つかりません"; break;
    case 405: text = "この方法では要求できません"; break;
    case 408: text = "要求がタイムアウトしました"; break;
    case 410: text = "もうありません"; break;
    case 429: text = "要求が多すぎます"; break;
    case 500: text = "サーバー内部のエラーです"; break;
    case 502: text = "ゲートウェイのエラーです"; break;
    case 503: text = "サービスを利用できません"; break;
    case 504: text = "ゲートウェイがタイムアウトしました"; break;
    default:
      if (status >= 300 && status < 400) text = "転送先には従いません";
      else if (status >= 400 && status < 500) text = "要求を受け付けません";
      else if (status >= 500 && status < 600) text = "サーバーのエラーです";
      else text = "予期しない応答です";
  }
  return std::string(text) + " (" + std::to_string(status) + ")";
}

const char* TransferText(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return "接続できません";
    case CURLE_COULDNT_RESOLVE_HOST: return "名前を解決できません";
    case CURLE_COULDNT_RESOLVE_PROXY: return "プロキシの名前を解決できません";
    case CURLE_OPERATION_TIMEDOUT: return "タイムアウトしました";
    case CURLE_GOT_NOTHING: return "応答がありません";
    case CURLE_PARTIAL_FILE: return "転送が途中で切れました";
    case CURLE_RECV_ERROR: return "受信できません";
    case CURLE_SEND_ERROR: return "送信できません";
    case CURLE_URL_MALFORMAT: return "アドレスが正しくありません";
    case CURLE_UNSUPPORTED_PROTOCOL: return "対応していないプロトコルです";
    case CURLE_TOO_MANY_REDIRECTS: return "転送が多すぎます";
    case CURLE_SSL_CONNECT_ERROR: return "安全な接続を確立できません";
    case CURLE_PEER_FAILED_VERIFICATION: return "サーバーの証明書を確認できません";
    case CURLE_BAD_CONTENT_ENCODING: return "圧縮された内容を展開できません";
    case CURLE_FILESIZE_EXCEEDED: return "応答が大きすぎます";
    case CURLE_OUT_OF_MEMORY: return "メモリが足りません";
    case CURLE_ABORTED_BY_CALLBACK: return "中止しました";
    case CURLE_WEIRD_SERVER_REPLY: return "サーバーの応答が正しくありません";
    default: return "通信に失敗しました";
  }
}

}  // namespace

std::string HttpErrorText(CURLcode code, long status) {
  if (code == CURLE_OK) return status >= 200 && status < 300 ? std::string() : StatusText(status);
  return TransferText(code);
}

std::string HttpErrorText(const HttpError& error) {
  return HttpErrorText(error.CurlCode(), error.Status());
}

}  // namespace tavimo
