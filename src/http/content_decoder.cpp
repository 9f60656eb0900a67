// SPDX-License-Identifier: GPL-3.0-or-later
// Content decoding with zlib, one inflate stream per coding of the chain.
#include "http/content_decoder.h"

#include <zlib.h>

#include <algorithm>

#include "http/http_error.h"
#include "text/cp932.h"

namespace tavimo {
namespace {

// libcurl refuses longer chains too: each stage can multiply the size.
constexpr std::size_t kMaxStages = 5;

[[noreturn]] void ThrowBadEncoding() {
  throw HttpError(curl_easy_strerror(CURLE_BAD_CONTENT_ENCODING), 0, CURLE_BAD_CONTENT_ENCODING);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

class ContentDecoder::Inflater {
 public:
  enum class Kind { Gzip, Deflate };
  explicit Inflater(Kind kind) : kind_(kind) {}
  ~Inflater() {
    if (initialised_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool Ended() const { return ended_; }

  bool Write(std::string_view bytes, const std::function<bool(std::string_view)>& output) {
    if (ended_ || bytes.empty()) return true;
    if (!initialised_) {
      // Deflate is meant to be zlib-wrapped, but some servers send it raw: its first two
      // bytes tell, by zlib's own header check. Gzip takes a zlib stream too, as libcurl does.
      if (kind_ == Kind::Deflate && held_.size() + bytes.size() < 2) {
        held_.append(bytes);
        return true;
      }
      int window_bits = 15 + 32;
      if (kind_ == Kind::Deflate) {
        const std::string start = held_ + std::string(bytes.substr(0, 2 - held_.size()));
        const auto first = static_cast<unsigned char>(start[0]);
        const auto second = static_cast<unsigned char>(start[1]);
        const bool wrapped = (first & 0x0F) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
        window_bits = wrapped ? 15 : -15;
      }
      if (inflateInit2(&stream_, window_bits) != Z_OK) {
        throw HttpError(curl_easy_strerror(CURLE_OUT_OF_MEMORY), 0, CURLE_OUT_OF_MEMORY);
      }
      initialised_ = true;
      const std::string held = std::move(held_);
      if (!Inflate(held, output)) return false;
    }
    return Inflate(bytes, output);
  }

 private:
  bool Inflate(std::string_view bytes, const std::function<bool(std::string_view)>& output) {
    if (ended_ || bytes.empty()) return true;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer_);
      stream_.avail_out = sizeof buffer_;
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        ended_ = true;
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        ThrowBadEncoding();
      }
      const std::size_t produced = sizeof buffer_ - stream_.avail_out;
      if (produced > 0 && !output(std::string_view(buffer_, produced))) return false;
      if (result == Z_BUF_ERROR) break;  // no progress possible: needs more input
    } while (!ended_ && (stream_.avail_in > 0 || stream_.avail_out == 0));
    return true;
  }

  Kind kind_;
  z_stream stream_{};
  bool initialised_ = false;
  bool ended_ = false;
  std::string held_;  // the first byte of a deflate body while the second has not come
  char buffer_[1 << 16];
};

ContentDecoder::ContentDecoder(std::string_view content_encoding) {
  std::vector<std::unique_ptr<Inflater>> codings;  // in the order they were applied
  for (const std::string_view piece : SplitViews(content_encoding, ",")) {
    const std::string_view name = Trim(piece);
    if (name.empty() || EqualAsciiFolded(name, "identity")) continue;
    if (EqualAsciiFolded(name, "gzip") || EqualAsciiFolded(name, "x-gzip")) {
      codings.push_back(std::make_unique<Inflater>(Inflater::Kind::Gzip));
    } else if (EqualAsciiFolded(name, "deflate")) {
      codings.push_back(std::make_unique<Inflater>(Inflater::Kind::Deflate));
    } else {
      ThrowBadEncoding();
    }
    if (codings.size() > kMaxStages) ThrowBadEncoding();
  }
  // The coding applied last is undone first.
  std::reverse(codings.begin(), codings.end());
  stages_ = std::move(codings);
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::Write(std::string_view bytes, const Output& output) {
  if (stages_.empty()) return output(bytes);
  return WriteFrom(0, bytes, output);
}

bool ContentDecoder::WriteFrom(std::size_t stage, std::string_view bytes, const Output& output) {
  if (stage == stages_.size()) return output(bytes);
  return stages_[stage]->Write(bytes, [&](std::string_view decoded) {
    return WriteFrom(stage + 1, decoded, output);
  });
}

bool ContentDecoder::Complete() const {
  return std::all_of(stages_.begin(), stages_.end(),
                     [](const auto& stage) { return stage->Ended(); });
}

}  // namespace tavimo
