// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the character model: ReadChar, StepBack, ReadEscape, CodeToStr.
#include "regex/re_char.h"

#include <gtest/gtest.h>

#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

TEST(ReChar, ReadCharTakesLeadAndSecondByteAsOneCode) {
  const std::string s = Sj("aソ") + "\\";  // 61 83 5C 5C
  int p = 1;
  EXPECT_EQ(ReadChar(s, p), 'a');
  EXPECT_EQ(p, 2);
  EXPECT_EQ(ReadChar(s, p), 0x835C);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(ReadChar(s, p), '\\');
  EXPECT_EQ(ReadChar(s, p), 0);
  EXPECT_EQ(p, 5);
  p = 0;
  EXPECT_EQ(ReadChar(s, p), 0);
  EXPECT_EQ(p, 0);
}

TEST(ReChar, LoneLeadByteAtTheEndRaises) {
  const std::string s = "a\x83";
  int p = 2;
  try {
    ReadChar(s, p);
    FAIL() << "no exception";
  } catch (const ERegExpParser& e) {
    EXPECT_EQ(e.what(), Sj("不正な２バイト文字コードです。"));
    EXPECT_EQ(e.ErrorPosition(), 2);
  }
}

TEST(ReChar, StepBackCountsLeadValuesBackwards) {
  // 83 83 5C: "ャ" (83 83) then "\"; 83 83 83 5C: 83 83 then ソ.
  struct Case { std::string text; int from; int expected; } cases[] = {
      {"\x83\x83\\", 4, 3},
      {"\x83\x83\x83\\", 5, 3},
      {"a\x83\\", 4, 2},
      {"ab", 3, 2},
      {"ab", 1, 1},
  };
  for (const auto& c : cases) {
    int p = c.from;
    StepBack(c.text, p);
    EXPECT_EQ(p, c.expected) << c.from;
  }
}

TEST(ReChar, EscapesDecode) {
  struct Case { std::string text; TREChar code; int end; } cases[] = {
      {"b", 8, 2}, {"t", 9, 2}, {"n", 10, 2}, {"r", 13, 2},
      {"x41", 'A', 4}, {"x82a0", 0x82A0, 6}, {"x82a01", 0x82A0, 6}, {"xFz", 0xF, 3},
      {"101", 'A', 4}, {"1011", 521, 5}, {"1234567", 42798, 7}, {"8", '8', 2},
      {"0", 0, 2}, {"d", 'd', 2}, {".", '.', 2}, {"\\", '\\', 2},
      {Sj("あ"), 0x82A0, 3}, {Sj("ソ"), 0x835C, 3},
  };
  for (const auto& c : cases) {
    int p = 1;
    EXPECT_EQ(ReadEscape(c.text, p), c.code) << c.text;
    EXPECT_EQ(p, c.end) << c.text;
  }
}

TEST(ReChar, EscapeErrors) {
  struct Case { std::string text; std::string message; int position; } cases[] = {
      {"", Sj("\"\\\"の次には文字が必要です。"), 1},
      {"xg", Sj("不正な１６進数コード表記です。"), 3},
      {"x", Sj("不正な１６進数コード表記です。"), 2},
      {"200000", Sj("不正な８進数コード表記です。"), 7},
      {"x4142\x83", Sj("不正な２バイト文字コードです。"), 6},
  };
  for (const auto& c : cases) {
    int p = 1;
    try {
      ReadEscape(c.text, p);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const ERegExpParser& e) {
      EXPECT_EQ(e.what(), c.message) << c.text;
      EXPECT_EQ(e.ErrorPosition(), c.position) << c.text;
    }
  }
}

TEST(ReChar, NulEndsAnEscapeAndStaysUnread) {
  const std::string s("x4\0a", 4);
  int p = 1;
  EXPECT_EQ(ReadEscape(s, p), 4);
  EXPECT_EQ(p, 3);  // the NUL is read next and ends the pattern
}

TEST(ReChar, CodeToStrWritesLeadCodesAsTwoBytes) {
  EXPECT_EQ(CodeToStr('a'), "a");
  EXPECT_EQ(CodeToStr(0x835C), "\x83\\");
  EXPECT_EQ(CodeToStr(0x0083), "\x83");
  EXPECT_EQ(CodeToStr(0x415C), "\\");  // high byte is no lead byte: the low byte alone
}

TEST(ReChar, ErrorPositionIsKeptModulo65536) {
  EXPECT_EQ(ERegExpParser("m", static_cast<std::uint16_t>(65537)).ErrorPosition(), 1);
}

}  // namespace
}  // namespace tavimo
