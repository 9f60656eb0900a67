// SPDX-License-Identifier: GPL-3.0-or-later
// Undoes the Content-Encoding of a response body (gzip, deflate in its zlib-wrapped and raw
// forms, identity, and chains of them) and tells whether every compressed stream reached its
// end. Tested by tests/http/content_decoder_test.cpp and, through HttpClient, tests/http/.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavimo {

// We decode rather than libcurl, which takes a compressed stream that was cut short for a
// complete one.
class ContentDecoder {
 public:
  // `content_encoding` is the header's value (several headers joined with ", "); empty
  // means none. Throws HttpError (CURLE_BAD_CONTENT_ENCODING, status 0) for a coding it
  // cannot undo.
  explicit ContentDecoder(std::string_view content_encoding);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Receives decoded bytes; returning false stops the decoding (Write then returns false).
  using Output = std::function<bool(std::string_view)>;

  // Decodes the next piece of the body. Throws HttpError (CURLE_BAD_CONTENT_ENCODING,
  // status 0) when the data is not what its coding says; what `output` throws passes through. Bytes after the end of a compressed stream are
  // ignored, as servers that pad their gzip output need.
  bool Write(std::string_view bytes, const Output& output);

  // True unless a compressed stream has not reached its end yet.
  bool Complete() const;

 private:
  class Inflater;
  bool WriteFrom(std::size_t stage, std::string_view bytes, const Output& output);

  std::vector<std::unique_ptr<Inflater>> stages_;  // in the order the body passes them
};

}  // namespace tavimo
