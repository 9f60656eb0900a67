// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of TREScanner: tokens in normal and class mode, escapes, errors and restarts.
#include "regex/re_scanner.h"

#include <gtest/gtest.h>

#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::DumpTokens;
using test::Sj;

TEST(ReScanner, Tokens) {
  struct Case { std::string pattern; std::string tokens; } cases[] = {
      {"", ""},
      {"a|b(c)*+?.^$]", "c61 | c62 ( c63 ) * + ? . ^ $ ]"},
      {"{},-", "c7b c7d c2c c2d"},
      {"[a-]", "[ c61 c2d ]"},
      {"[-a]", "[ c2d c61 ]"},
      {"[a-c-e]", "[ r61-63 c2d c65 ]"},
      {"[\\]]", "[ c5d ]"},
      {"[a\\-z]", "[ c61 c2d c7a ]"},
      {"[a-a]", "[ r61-61 ]"},
      {"[^a]", "[^ c61 ]"},
      {"[]a]", "[ ] c61 ]"},
      {"[^]", "[^ ]"},
      {"[.*^$|(]", "[ c2e c2a c5e c24 c7c c28 ]"},
      {"[\\x41-\\x43]", "[ r41-43 ]"},
      {"\\x41", "c41"},
      {"\\x82a01", "c82a0 c31"},
      {"\\101\\1011", "c41 c209"},
      {"\\1234567", "ca72e c37"},
      {"\\8\\d\\.\\\\", "c38 c64 c2e c5c"},
      {"\\b\\t\\n\\r", "c8 c9 ca cd"},
      {Sj("ソ"), "c835c"},
      {Sj("ソ|表"), "c835c | c955c"},  // 表 is 95 5C
      {Sj("[ソ-ン]"), "[ r835c-8393 ]"},
      {Sj("[ぁ-ん]"), "[ r829f-82f1 ]"},
      {Sj("\\あ"), "c82a0"},
      {std::string("a\0b", 3), "c61"},
  };
  for (const auto& c : cases) EXPECT_EQ(DumpTokens(c.pattern), c.tokens) << c.pattern;
}

TEST(ReScanner, Errors) {
  const std::string bracket = Sj("右ブラケット\"]\"が必要です");
  struct Case { std::string pattern; std::string message; int position; } cases[] = {
      {"[ab", bracket, 4},
      {"[a-", bracket, 4},
      {"[", bracket, 2},
      {"x[", bracket, 3},
      {"[a\\]", bracket, 5},
      {"[z-a]", Sj("不正なキャラクタ範囲です"), 5},
      {Sj("[ん-ぁ]"), Sj("不正なキャラクタ範囲です"), 7},
      {"\\", Sj("\"\\\"の次には文字が必要です。"), 2},
      {"a\x83", Sj("不正な２バイト文字コードです。"), 2},
      {"[\x83", Sj("不正な２バイト文字コードです。"), 2},
      {"\\xg", Sj("不正な１６進数コード表記です。"), 4},
      {"\\200000", Sj("不正な８進数コード表記です。"), 8},
  };
  for (const auto& c : cases) {
    try {
      DumpTokens(c.pattern);
      ADD_FAILURE() << "no exception for " << c.pattern;
    } catch (const ERegExpParser& e) {
      EXPECT_EQ(e.what(), c.message) << c.pattern;
      EXPECT_EQ(e.ErrorPosition(), c.position) << c.pattern;
    }
  }
}

TEST(ReScanner, PositionAndTokenAfterEachStep) {
  TREScanner scanner(Sj("あ[b-c]"));
  EXPECT_EQ(scanner.Position(), 1);
  EXPECT_EQ(scanner.GetToken(), tk_Char);
  EXPECT_EQ(scanner.Position(), 3);
  EXPECT_EQ(scanner.GetToken(), tk_ClassOpen);
  EXPECT_EQ(scanner.Code(), '[');
  EXPECT_EQ(scanner.GetToken(), tk_Range);
  EXPECT_EQ(scanner.Token(), tk_Range);
  EXPECT_EQ(scanner.Code(), 'b');
  EXPECT_EQ(scanner.RangeEnd(), 'c');
  EXPECT_EQ(scanner.Position(), 7);
  EXPECT_EQ(scanner.GetToken(), tk_ClassClose);
  EXPECT_EQ(scanner.GetToken(), tk_End);
  EXPECT_EQ(scanner.Position(), 8);
}

TEST(ReScanner, SetTextAfterAClassErrorScansInNormalMode) {
  TREScanner scanner("[ab");
  EXPECT_THROW(
      {
        while (scanner.GetToken() != tk_End) {
        }
      },
      ERegExpParser);
  scanner.SetText("a-b");
  EXPECT_EQ(scanner.Text(), "a-b");
  EXPECT_EQ(scanner.Position(), 1);
  EXPECT_EQ(scanner.GetToken(), tk_Char);  // in class mode this would be a range
  EXPECT_EQ(scanner.Code(), 'a');
  EXPECT_EQ(scanner.GetToken(), tk_Char);
  EXPECT_EQ(scanner.Code(), '-');
}

class UpperScanner : public TREScanner {
 public:
  using TREScanner::TREScanner;

 protected:
  TREToken NextToken() override {
    const TREToken token = TREScanner::NextToken();
    if (token == tk_Char && code_ >= 'a' && code_ <= 'z') code_ = static_cast<TREChar>(code_ - 32);
    return token;
  }
};

TEST(ReScanner, GetTokenGoesThroughTheVirtualSlots) {
  UpperScanner scanner("a[b]");
  EXPECT_EQ(scanner.GetToken(), tk_Char);
  EXPECT_EQ(scanner.Code(), 'A');
  EXPECT_EQ(scanner.GetToken(), tk_ClassOpen);
  EXPECT_EQ(scanner.GetToken(), tk_Char);
  EXPECT_EQ(scanner.Code(), 'b');  // class mode is NextClassToken's
}

}  // namespace
}  // namespace tavimo
