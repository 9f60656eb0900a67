// SPDX-License-Identifier: GPL-3.0-or-later
// HttpClient: libcurl easy interface with per-request callbacks (curl's own examples
// getinmemory.c, xferinfo.c, cookie_interface.c as models). Tested by tests/http/.
#include "http/http_client.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "http/content_decoder.h"
#include "http/http_error.h"
#include "text/cp932.h"

namespace tavimo {
namespace {

template <typename Value>
void SetOption(CURL* handle, CURLoption option, Value value) {
  if (const CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK) {
    throw HttpError(curl_easy_strerror(code), 0, code);
  }
}

CurlList MakeList(const std::vector<std::string>& lines) {
  CurlList list;
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) throw HttpError(curl_easy_strerror(CURLE_OUT_OF_MEMORY), 0, CURLE_OUT_OF_MEMORY);
    list.release();  // curl_slist_append returns the same head, now longer
    list.reset(grown);
  }
  return list;
}

// The status of the response being received; 0 before one came.
long ResponseCode(CURL* handle) {
  long status = 0;
  if (const CURLcode code = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
      code != CURLE_OK) {
    throw HttpError(curl_easy_strerror(code), 0, code);
  }
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// The request headers: the settings' own, and Accept-Encoding, which we send ourselves
// because we decode ourselves.
std::vector<std::string> RequestHeaders(const HttpSettings& settings) {
  std::vector<std::string> lines = settings.headers;
  if (!settings.accept_encoding.empty()) lines.push_back("Accept-Encoding: " + settings.accept_encoding);
  return lines;
}

// The value of header `name` ("Content-Encoding"), several lines joined by ", ".
std::string HeaderValue(const std::vector<std::string>& headers, std::string_view name) {
  std::string value;
  for (const std::string& line : headers) {
    if (line.size() <= name.size() || line[name.size()] != ':') continue;
    if (!EqualAsciiFolded(std::string_view(line).substr(0, name.size()), name)) continue;
    if (!value.empty()) value += ", ";
    value += line.substr(name.size() + 1);
  }
  return value;
}

// A response with no body whatever its headers say.
bool HasNoBody(bool head_request, long status) {
  return head_request || status == 204 || status == 304;
}

// State of one request. Lives on the stack of Perform; the callbacks reach it through their
// user pointer, so nothing in the client points at a request that has ended.
struct Transfer {
  CURL* handle = nullptr;
  HttpStreamSink* sink = nullptr;
  const std::function<bool()>* cancelled = nullptr;
  bool check_status = true;  // a final status outside 200-299 ends the transfer
  bool decode = false;       // undo the response's Content-Encoding
  bool head_request = false;

  std::vector<std::string> headers;  // of the response being received
  std::string reason;                // its reason phrase
  long status = 0;
  bool head_done = false;  // the final response's head has been seen
  bool status_refused = false;
  bool cancel_seen = false;
  std::exception_ptr failure;  // thrown by a sink or a cancel check
  std::unique_ptr<ContentDecoder> decoder;  // once the final head has come, when decoding
};

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// "HTTP/1.1 404 Not Found" or "ICY 200 OK": the reason phrase after the code, as a window
// may show it. The server chooses these bytes, so the phrase keeps at most 200 characters
// (an ellipsis then follows), loses control characters (C0, DEL, C1) and the marks and
// embeddings that reorder text around it (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) and line and paragraph separators; a byte that is not UTF-8 becomes U+FFFD,
// so that nothing left can join into one of those.
std::string ReasonPhrase(std::string_view status_line) {
  const std::size_t first = status_line.find(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t second = status_line.find(' ', first + 1);
  if (second == std::string_view::npos) return {};
  const std::string_view phrase = status_line.substr(second + 1);

  constexpr std::size_t kMaxCharacters = 200;
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < phrase.size();) {
    // One UTF-8 sequence: its code point, or none when it is not well formed.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(phrase[at]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (pos + i >= phrase.size() || (byte(pos + i) & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (byte(pos + i) & 0x3F);
    }
    const bool well_formed = length > 0 && !(length == 3 && code < 0x800) &&
                             !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
                             !(code >= 0xD800 && code <= 0xDFFF);
    const std::string_view character =
        well_formed ? phrase.substr(pos, length) : std::string_view("\xEF\xBF\xBD");
    pos += well_formed ? length : 1;
    if (well_formed && (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C ||
                        code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
                        (code >= 0x2066 && code <= 0x2069))) {
      continue;
    }
    if (characters == kMaxCharacters) {
      shown += "\xE2\x80\xA6";  // …
      break;
    }
    shown += character;
    ++characters;
  }
  return shown;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  try {
    const std::string_view line = TrimLineEnd(std::string_view(data, length));
    if (transfer.head_done) return length;  // trailers of a chunked body
    if (line.starts_with("HTTP/") || line.starts_with("ICY ")) {
      // A new response begins (after an interim 1xx one): forget the earlier head.
      transfer.headers.clear();
      transfer.reason = ReasonPhrase(line);
      return length;
    }
    if (!line.empty()) {
      transfer.headers.emplace_back(line);
      return length;
    }
    const long status = ResponseCode(transfer.handle);
    if (status >= 100 && status < 200) return length;  // interim response, the real one follows
    transfer.status = status;
    transfer.head_done = true;
    if (transfer.check_status && !IsSuccess(status)) {
      transfer.status_refused = true;
      return CURL_WRITEFUNC_ERROR;
    }
    if (transfer.decode && !HasNoBody(transfer.head_request, status)) {
      try {
        transfer.decoder =
            std::make_unique<ContentDecoder>(HeaderValue(transfer.headers, "Content-Encoding"));
      } catch (const HttpError& error) {
        throw HttpError(error.what(), status, error.CurlCode());
      }
    }
    if (transfer.sink != nullptr) transfer.sink->OnResponse(status, transfer.headers);
    return length;
  } catch (...) {
    transfer.failure = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (transfer.sink == nullptr) return length;
  try {
    const std::string_view bytes(data, length);
    if (transfer.decoder == nullptr) {
      return transfer.sink->OnData(bytes) ? length : CURL_WRITEFUNC_ERROR;
    }
    bool taken = false;
    try {
      taken = transfer.decoder->Write(
          bytes, [&](std::string_view decoded) { return transfer.sink->OnData(decoded); });
    } catch (const HttpError& error) {
      if (error.Status() != 0) throw;
      throw HttpError(error.what(), transfer.status, error.CurlCode());  // the decoder's own
    }
    return taken ? length : CURL_WRITEFUNC_ERROR;
  } catch (...) {
    transfer.failure = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    if ((*transfer.cancelled)()) {
      transfer.cancel_seen = true;
      return 1;
    }
    return 0;
  } catch (...) {
    transfer.failure = std::current_exception();
    return 1;
  }
}

// The body in memory, up to `limit` bytes (0: no limit).
class StringSink : public HttpStreamSink {
 public:
  explicit StringSink(std::size_t limit) : limit_(limit) {}
  void OnResponse(long status, const std::vector<std::string>&) override { status_ = status; }
  bool OnData(std::string_view bytes) override {
    if (limit_ != 0 && bytes.size() > limit_ - body.size()) {
      throw HttpError("response body larger than " + std::to_string(limit_) + " bytes", status_,
                      CURLE_FILESIZE_EXCEEDED);
    }
    body.append(bytes);
    return true;
  }
  std::string body;

 private:
  std::size_t limit_;
  long status_ = 0;
};

}  // namespace

HttpClient::HttpClient(HttpSettings settings)
    : settings_(std::move(settings)),
      header_list_(MakeList(RequestHeaders(settings_))),
      ok_aliases_(MakeList({"ICY 200 OK"})),  // Shoutcast-style stream servers answer so
      handle_(curl_easy_init()) {
  if (!handle_) throw HttpError(curl_easy_strerror(CURLE_FAILED_INIT), 0, CURLE_FAILED_INIT);
  CURL* handle = handle_.get();
  SetOption(handle, CURLOPT_NOSIGNAL, 1L);
  SetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  SetOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
  SetOption(handle, CURLOPT_COOKIEFILE, "");  // starts the cookie engine, in memory only
  SetOption(handle, CURLOPT_HTTP200ALIASES, ok_aliases_.get());
  // The curl tool's receive buffer: a recording at full speed takes a sixth of the calls
  // of the 16 KiB default.
  SetOption(handle, CURLOPT_BUFFERSIZE, 102400L);
  if (header_list_) SetOption(handle, CURLOPT_HTTPHEADER, header_list_.get());
  if (!settings_.user_agent.empty()) SetOption(handle, CURLOPT_USERAGENT, settings_.user_agent.c_str());
  if (settings_.timeout_ms > 0) SetOption(handle, CURLOPT_TIMEOUT_MS, settings_.timeout_ms);
  if (settings_.connect_timeout_ms > 0) {
    SetOption(handle, CURLOPT_CONNECTTIMEOUT_MS, settings_.connect_timeout_ms);
  }
  if (settings_.low_speed_limit > 0 && settings_.low_speed_time_s > 0) {
    SetOption(handle, CURLOPT_LOW_SPEED_LIMIT, settings_.low_speed_limit);
    SetOption(handle, CURLOPT_LOW_SPEED_TIME, settings_.low_speed_time_s);
  }
  SetOption(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
  SetOption(handle, CURLOPT_WRITEFUNCTION, &OnBody);
  SetOption(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
}

HttpClient& HttpClient::operator=(HttpClient&& other) noexcept {
  if (this != &other) {
    handle_.reset();  // before the lists it points into
    settings_ = std::move(other.settings_);
    header_list_ = std::move(other.header_list_);
    ok_aliases_ = std::move(other.ok_aliases_);
    handle_ = std::move(other.handle_);
  }
  return *this;
}

HttpClient::Outcome HttpClient::Perform(const std::string& url, Method method,
                                        HttpStreamSink* sink,
                                        const std::function<bool()>* cancelled) {
  if (!handle_) throw std::logic_error("HttpClient used after it was moved from");
  CURL* handle = handle_.get();
  Transfer transfer;
  transfer.handle = handle;
  transfer.sink = sink;
  transfer.cancelled = cancelled != nullptr && *cancelled ? cancelled : nullptr;
  transfer.check_status = method == Method::Get;
  transfer.head_request = method == Method::Head;
  transfer.decode = !settings_.accept_encoding.empty();

  SetOption(handle, CURLOPT_URL, url.c_str());
  if (method == Method::Head) {
    SetOption(handle, CURLOPT_NOBODY, 1L);
  } else {
    SetOption(handle, CURLOPT_HTTPGET, 1L);
  }
  SetOption(handle, CURLOPT_HEADERDATA, &transfer);
  SetOption(handle, CURLOPT_WRITEDATA, &transfer);
  SetOption(handle, CURLOPT_XFERINFODATA, &transfer);
  SetOption(handle, CURLOPT_NOPROGRESS, transfer.cancelled != nullptr ? 0L : 1L);

  const CURLcode code = curl_easy_perform(handle);
  // Nothing may point at this frame's transfer once it is gone.
  SetOption(handle, CURLOPT_HEADERDATA, static_cast<void*>(nullptr));
  SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
  SetOption(handle, CURLOPT_XFERINFODATA, static_cast<void*>(nullptr));
  SetOption(handle, CURLOPT_NOPROGRESS, 1L);

  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.status_refused) {
    std::string message = "HTTP " + std::to_string(transfer.status);
    if (!transfer.reason.empty()) message += " " + transfer.reason;
    throw HttpError(message, transfer.status, CURLE_OK);
  }
  if (code == CURLE_ABORTED_BY_CALLBACK && transfer.cancel_seen) {
    return {transfer.status, true};
  }
  const long status = ResponseCode(handle);
  if (code != CURLE_OK) throw HttpError(curl_easy_strerror(code), status, code);
  if (status == 0) {
    throw HttpError(curl_easy_strerror(CURLE_GOT_NOTHING), 0, CURLE_GOT_NOTHING);
  }
  // libcurl ends a connection that closes inside the head without an error: there was no
  // response, not an empty one.
  if (!transfer.head_done) {
    throw HttpError("the connection closed before the response head was complete", 0,
                    CURLE_PARTIAL_FILE);
  }
  if (transfer.decoder != nullptr && !transfer.decoder->Complete()) {
    throw HttpError("the compressed body was cut short", transfer.status, CURLE_PARTIAL_FILE);
  }
  return {status, false};
}

std::string HttpClient::Get(const std::string& url) {
  StringSink sink(settings_.max_body_bytes);
  Perform(url, Method::Get, &sink, nullptr);
  return std::move(sink.body);
}

std::optional<std::string> HttpClient::Get(const std::string& url,
                                           const std::function<bool()>& cancelled) {
  StringSink sink(settings_.max_body_bytes);
  if (Perform(url, Method::Get, &sink, &cancelled).cancelled) return std::nullopt;
  return std::move(sink.body);
}

long HttpClient::Head(const std::string& url) { return Perform(url, Method::Head, nullptr, nullptr).status; }

std::optional<long> HttpClient::Head(const std::string& url,
                                     const std::function<bool()>& cancelled) {
  const Outcome outcome = Perform(url, Method::Head, nullptr, &cancelled);
  if (outcome.cancelled) return std::nullopt;
  return outcome.status;
}

HttpClient::StreamEnd HttpClient::GetStreamed(const std::string& url, HttpStreamSink& sink,
                                              const std::function<bool()>& cancelled) {
  return Perform(url, Method::Get, &sink, &cancelled).cancelled ? StreamEnd::Cancelled
                                                                 : StreamEnd::Completed;
}

}  // namespace tavimo
