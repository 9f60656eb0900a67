// SPDX-License-Identifier: GPL-3.0-or-later
// Double-byte aware find, replace-all, split and lower-casing.
#include "text/cp932.h"

#include <gtest/gtest.h>

namespace tavimo {
namespace {

const std::string kSo = "\x83\x5C";  // ソ: its second byte is a backslash

TEST(Cp932, LeadBytes) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

struct FindCase {
  std::string text, needle;
  std::size_t expected;
};

TEST(Cp932, FindNeverStartsOnSecondByte) {
  const FindCase cases[] = {
      {"a\\b", "\\", 1},
      {kSo, "\\", std::string::npos},
      {kSo + "\\", "\\", 2},
      {"\x82\x0A" "a\x0A", "\x0A", 3},        // the LF after a lead byte is its second byte
      {"\x82\x1E\x1E", "\x1E", 2},
      {"\x82\xA0\x82\xA0", "\xA0\x82", std::string::npos},
      {"abc", "", std::string::npos},
      {"ab", "abc", std::string::npos},
      {"xxab", "ab", 2},
  };
  for (const FindCase& c : cases) EXPECT_EQ(FindText(c.text, c.needle), c.expected) << c.text;
}

// Character by character from the start: the plain form of the search.
std::size_t ReferenceFind(const std::string& text, const std::string& needle, std::size_t from) {
  for (std::size_t pos = 0; pos + needle.size() <= text.size();
       pos += IsLeadByte(text[pos]) ? 2 : 1)
    if (pos >= from && text.compare(pos, needle.size(), needle) == 0) return pos;
  return std::string::npos;
}

TEST(Cp932, FindAgreesWithACharacterWalkOnEveryShortText) {
  const char alphabet[] = {'a', '\\', '\x83', '\x5C', '\x82'};
  const std::string needles[] = {"\\", "a\\", "\x83\x5C", "\x82", "\x5C\x82"};
  for (int length = 0; length <= 7; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 5;
    for (int n = 0; n < combinations; ++n) {
      std::string text;
      for (int i = 0, rest = n; i < length; ++i, rest /= 5) text += alphabet[rest % 5];
      for (const std::string& needle : needles)
        for (std::size_t from = 0; from <= 2; ++from) {
          if (!IsCharBoundary(text, from) || from > text.size()) continue;
          ASSERT_EQ(FindText(text, needle, from), ReferenceFind(text, needle, from))
              << ::testing::PrintToString(text) << " " << ::testing::PrintToString(needle);
        }
    }
  }
}

TEST(Cp932, ReplaceAllLeftToRightWithoutOverlap) {
  EXPECT_EQ(ReplaceAllText("\x1E\x1E\x1E", "\x1E\x1E", "\r\n"), "\r\n\x1E");
  EXPECT_EQ(ReplaceAllText("a" + kSo + "\\", "\\", "/"), "a" + kSo + "/");
  EXPECT_EQ(ReplaceAllText("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(ReplaceAllText("", "a", "b"), "");
}

TEST(Cp932, SplitKeepsEmptyPiecesAndSecondBytes) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitViews("a,b", ","), (V{"a", "b"}));
  EXPECT_EQ(SplitViews(",a,,", ","), (V{"", "a", "", ""}));
  EXPECT_EQ(SplitViews("", ","), (V{""}));
  EXPECT_EQ(SplitViews(kSo + "\\x", "\\"), (V{kSo, "x"}));
}

TEST(Cp932, AsciiLowerLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(AsciiLower("NaM=ABC"), "nam=abc");
  // 0x82 0x60 is full-width A; its second byte 0x60 is not a letter, 0x83 0x41 has 'A' second.
  EXPECT_EQ(AsciiLower("\x83\x41" "A"), "\x83\x41" "a");
}

TEST(Cp932, EndsInLeadByte) {
  EXPECT_TRUE(EndsInLeadByte("ab\x82"));
  EXPECT_FALSE(EndsInLeadByte("ab\x82\xA0"));
  EXPECT_TRUE(EndsInLeadByte("\x82\xA0\x82"));
  EXPECT_FALSE(EndsInLeadByte(""));
}

}  // namespace
}  // namespace tavimo
