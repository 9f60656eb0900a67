// SPDX-License-Identifier: GPL-3.0-or-later
// ContentDecoder: every coding the directory may send, whole and byte by byte, chains, and
// streams that are cut short, corrupt, unknown or followed by padding.
#include "http/content_decoder.h"

#include <gtest/gtest.h>

#include "fixtures/content_encoding.h"
#include "fixtures/read_fixture.h"
#include "http/http_error.h"

namespace tavimo {
namespace {

using fixtures::Compress;
using fixtures::Compression;

// Decodes `body` in pieces of `piece` bytes (0: at once); the decoded text and Complete().
std::pair<std::string, bool> Decode(std::string_view encoding, std::string_view body,
                                    std::size_t piece = 0) {
  ContentDecoder decoder(encoding);
  std::string decoded;
  const auto keep = [&](std::string_view bytes) {
    decoded.append(bytes);
    return true;
  };
  if (piece == 0) piece = body.size() + 1;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    EXPECT_TRUE(decoder.Write(body.substr(at, piece), keep));
  }
  return {decoded, decoder.Complete()};
}

struct Coded {
  const char* encoding;
  std::string body;
};

std::vector<Coded> Codings(const std::string& text) {
  return {
      {"gzip", Compress(text, Compression::Gzip)},
      {"x-gzip", Compress(text, Compression::Gzip)},
      {"GZip", Compress(text, Compression::Gzip)},
      {"deflate", Compress(text, Compression::ZlibDeflate)},
      {"deflate", Compress(text, Compression::RawDeflate)},
      {"identity", text},
      {"", text},
      {"gzip, identity", Compress(text, Compression::Gzip)},
      // Applied in the order listed, so undone from the last one back.
      {"gzip,deflate", Compress(Compress(text, Compression::Gzip), Compression::RawDeflate)},
  };
}

TEST(ContentDecoder, UndoesEveryCodingWholeAndByteByByte) {
  const std::string text = fixtures::ReadFixture("headline_normal.dat");
  for (const Coded& coded : Codings(text)) {
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      const auto [decoded, complete] = Decode(coded.encoding, coded.body, piece);
      EXPECT_EQ(decoded, text) << coded.encoding << " in pieces of " << piece;
      EXPECT_TRUE(complete) << coded.encoding << " in pieces of " << piece;
    }
  }
}

TEST(ContentDecoder, StreamCutShortIsIncomplete) {
  const std::string text = fixtures::ReadFixture("headline_normal.dat");
  for (const Coded& coded : Codings(text)) {
    if (coded.encoding == std::string_view("identity") || *coded.encoding == '\0') continue;
    // Cut in the deflate data, in the gzip trailer, and before anything at all came.
    for (const std::size_t cut : {coded.body.size() / 2, coded.body.size() - 1, std::size_t{0}}) {
      const auto [decoded, complete] = Decode(coded.encoding, coded.body.substr(0, cut));
      EXPECT_FALSE(complete) << coded.encoding << " cut at " << cut;
      EXPECT_LE(decoded.size(), text.size());
    }
  }
}

TEST(ContentDecoder, BytesAfterTheEndOfTheStreamAreIgnored) {
  const std::string text = "NAM=a\n\n";
  const auto [decoded, complete] =
      Decode("gzip", Compress(text, Compression::Gzip) + std::string(20, '\0') + "junk");
  EXPECT_EQ(decoded, text);
  EXPECT_TRUE(complete);
}

TEST(ContentDecoder, CorruptDataAndUnknownCodingsThrow) {
  const auto code = [](std::string_view encoding, std::string_view body) {
    try {
      Decode(encoding, body);
      return CURLE_OK;
    } catch (const HttpError& error) {
      return error.CurlCode();
    }
  };
  EXPECT_EQ(code("gzip", "this is not gzip at all"), CURLE_BAD_CONTENT_ENCODING);
  EXPECT_EQ(code("deflate", "\x78\x9c garbage after a zlib header"), CURLE_BAD_CONTENT_ENCODING);
  EXPECT_EQ(code("br", "x"), CURLE_BAD_CONTENT_ENCODING);
  EXPECT_EQ(code("gzip, gzip, gzip, gzip, gzip, gzip", "x"), CURLE_BAD_CONTENT_ENCODING);
  EXPECT_EQ(code("gzip, gzip, gzip, gzip, gzip", ""), CURLE_OK);  // five, as libcurl allows
}

TEST(ContentDecoder, OutputRefusingStopsTheDecoding) {
  ContentDecoder decoder("gzip");
  int calls = 0;
  EXPECT_FALSE(decoder.Write(fixtures::GzipOfZeros(1 << 20), [&](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tavimo
