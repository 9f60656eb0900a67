// SPDX-License-Identifier: GPL-3.0-or-later
// The message request's %-encoding.
#include "app/about/encode_query_value.h"

namespace tavimo {
namespace {

bool CopiedAsIs(unsigned char byte) {
  return byte == 0x21 || byte == 0x24 || (byte >= 0x27 && byte <= 0x2A) || byte == 0x2D ||
         byte == 0x2E || (byte >= 0x30 && byte <= 0x39) || (byte >= 0x40 && byte <= 0x5A) ||
         byte == 0x5F || (byte >= 0x61 && byte <= 0x7A);
}

}  // namespace

std::string EncodeQueryValue(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    if (CopiedAsIs(byte)) {
      encoded += c;
    } else if (byte == 0x20) {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace tavimo
