// SPDX-License-Identifier: GPL-3.0-or-later
// EncodeQueryValue: the examples, CP932 double-byte characters, the stop at NUL, and every
// byte value against the list of bytes that are copied.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/about/encode_query_value.h"

namespace tavimo {
namespace {

using namespace std::string_literals;

TEST(EncodeQueryValueTest, Cases) {
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"abc", "abc"},
      {"a b&c", "a+b%26c"},
      {"", ""},
      {"x\r\ny", "x%0D%0Ay"},
      {"~", "%7E"},
      {"\x82\xA0", "%82%A0"},        // あ in CP932
      {"\x83\x5C", "%83%5C"},        // ソ: its second byte is "\" and is encoded on its own
      {"\xE9\xAB\xA0", "%E9%AB%A0"},  // a lead byte cut off at the end
      {"a\0b"s, "a"},
      {"Tavimo 1.00 beta", "Tavimo+1.00+beta"},
      {"!$'()*-._@", "!$'()*-._@"},
      {"#%+,/:;<=>?[\\]^`{|}\"", "%23%25%2B%2C%2F%3A%3B%3C%3D%3E%3F%5B%5C%5D%5E%60%7B%7C%7D%22"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeQueryValue(c.bytes), c.encoded) << c.bytes;
}

TEST(EncodeQueryValueTest, EveryByte) {
  const std::string copied =
      "!$'()*-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  for (int value = 1; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    std::string expected;
    if (copied.find(byte) != std::string::npos) {
      expected = std::string(1, byte);
    } else if (value == ' ') {
      expected = "+";
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", value);
      expected = hex;
    }
    EXPECT_EQ(EncodeQueryValue(std::string(1, byte)), expected) << value;
  }
}

}  // namespace
}  // namespace tavimo
