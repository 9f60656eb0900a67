// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of TAWKStr: Match over the edge cases of the search, anchors and line separators,
// the pattern cache, failed assignments and the dictionary options.
#include "regex/awk_str.h"

#include <gtest/gtest.h>

#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

struct MatchCase {
  std::string pattern;
  std::string text;
  int start;   // 0: no match
  int length;
  TMatchCORE_LineSeparator separator = mcls_CRLF;
};

void ExpectMatches(TAWKStr& matcher, const MatchCase& c) {
  matcher.SetLineSeparator(c.separator);
  matcher.SetRegExp(c.pattern);
  int start = -1;
  int length = -1;
  const int result = matcher.Match(c.text, start, length);
  EXPECT_EQ(start, c.start) << "pattern " << c.pattern << " text " << c.text;
  EXPECT_EQ(length, c.length) << "pattern " << c.pattern << " text " << c.text;
  EXPECT_EQ(result, c.start) << "pattern " << c.pattern << " text " << c.text;
}

TEST(AWKStr, Matches) {
  const std::string cr = "\r", lf = "\n";
  const MatchCase cases[] = {
      {"ab|a", "xab", 2, 2},
      {"a*", "bbb", 1, 0},
      {"a*", "", 1, 0},
      {"b*", "abb", 1, 0},
      {"b+", "abb", 2, 2},
      {"\\\\", Sj("ソ"), 0, 0},
      {Sj("ソ"), Sj("アソ"), 3, 2},
      {"\\\\", Sj("ソ\\"), 3, 1},
      {Sj("表"), Sj("俵表"), 3, 2},            // 俵 is 95 55, 表 is 95 5C
      {"|", Sj("ソ"), 1, 0},
      {"\\|", Sj("ポ|"), 3, 1},                // ポ is 83 7C
      {".", cr + lf, 0, 0},
      {".", Sj("あ"), 1, 2},
      {"..", Sj("あい"), 1, 4},
      {"[^a]", "a" + lf + "b", 3, 1},
      {"^b", "a" + lf + "b", 3, 1},
      {"^b", "a" + cr + "b", 0, 0},
      {"a$", "a" + cr + lf + "b", 1, 1},
      {"a$", "a" + lf + "b", 0, 0},
      {"a$", "a" + lf + "b", 1, 1, mcls_LF},
      {"a$", "a" + cr + lf + "b", 0, 0, mcls_LF},
      {"$", "abc", 4, 0},
      {"^", "abc", 1, 0},
      {"^$", "", 1, 0},
      {"^$", "a" + lf, 3, 0},
      {"x^y", "x^y", 1, 3},
      {"a$b", "a$b", 1, 3},
      {"a?^b", "^b", 1, 2},
      {"a$|ab", "ac", 0, 0},
      {"a$|ab", "ab", 1, 2},
      {"a$|ab", "a", 1, 1},
      {"(^a)|b", "cab", 3, 1},
      {"^a|b", "b", 1, 1},
      {"^a|b", "x" + lf + "b", 3, 1},
      {"^a|b", "x" + lf + "a", 3, 1},
      {"^(ab|a)", "abc", 1, 2},
      {"(a|ab)(c|bcd)", "abcd", 1, 4},
      {Sj("ラジオ"), Sj("ネットラジオ"), 7, 6},
      {Sj("[ぁ-ん]+"), Sj("カタカナとひらがな"), 9, 10},
      {Sj("[^あ]"), Sj("あい"), 3, 2},
      {"a", std::string("b\0a", 3), 0, 0},     // the text ends at its first NUL
      {"\\x0", std::string("\0", 1), 0, 0},    // code 0 never matches, not even the end
      {"a\\x0*", "ab", 1, 1},
      {"\\xfffd", "a", 0, 0},
      {"[\\xfff0-\\xffff]|x", "yx", 2, 1},
      {"\\x83", "a\x83", 2, 1},                // a lone lead byte at the end is one byte
      {".", "\x83", 1, 1},
      {"a.", "a\x83", 1, 2},
      {Sj("ソ"), "\x83", 0, 0},
      {"$", "a\x83", 3, 0},
      {"(a|b)*c", "ababd", 0, 0},
      {"(a|b)*c", "ababc", 1, 5},
  };
  TAWKStr matcher;
  for (const auto& c : cases) ExpectMatches(matcher, c);
}

TEST(AWKStr, FreshComponentHasTheEmptyPattern) {
  TAWKStr matcher;
  EXPECT_EQ(matcher.RegExp(), "");
  EXPECT_EQ(matcher.LineSeparator(), mcls_CRLF);
  EXPECT_FALSE(matcher.UseFuzzyCharDic());
  EXPECT_FALSE(matcher.UseSynonymDic());
  for (const std::string text : {"", "abc", "\n"}) {
    int start = -1, length = -1;
    EXPECT_EQ(matcher.Match(text, start, length), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 0);
  }
}

TEST(AWKStr, FailedAssignmentLeavesTheEmptyPatternCurrent) {
  struct Case { std::string pattern; std::string message; int position; } cases[] = {
      {"(", Sj("右(閉じ)括弧が必要です"), 2},
      {"^a(", Sj("右(閉じ)括弧が必要です"), 4},
      {"a\x83", Sj("不正な２バイト文字コードです。"), 2},
  };
  for (const auto& c : cases) {
    TAWKStr matcher;
    matcher.SetRegExp("^x$");
    const int compiled = matcher.CompileCount();
    try {
      matcher.SetRegExp(c.pattern);
      ADD_FAILURE() << "no exception for " << c.pattern;
    } catch (const ERegExpParser& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.ErrorPosition(), c.position);
    }
    EXPECT_EQ(matcher.RegExp(), "");
    EXPECT_EQ(matcher.CurrentIndex(), 0);
    int start = -1, length = -1;
    EXPECT_EQ(matcher.Match("zzz", start, length), 1);
    EXPECT_EQ(length, 0);
    // The failed pattern is not cached: the next try compiles (and fails) again.
    EXPECT_EQ(matcher.CacheCount(), 2);
    EXPECT_THROW(matcher.SetRegExp(c.pattern), ERegExpParser);
    EXPECT_EQ(matcher.CompileCount(), compiled);
    matcher.SetRegExp("^x$");
    EXPECT_EQ(matcher.CompileCount(), compiled);
    EXPECT_EQ(matcher.Match("x", start, length), 1);
    EXPECT_EQ(length, 1);
  }
}

TEST(AWKStr, CacheHitCompilesNothing) {
  TAWKStr matcher;
  const int fresh = matcher.CompileCount();
  matcher.SetRegExp("abc");
  EXPECT_EQ(matcher.CompileCount(), fresh + 1);
  matcher.SetRegExp("x");
  matcher.SetRegExp("abc");
  matcher.SetRegExp("");
  EXPECT_EQ(matcher.CompileCount(), fresh + 2);
  EXPECT_EQ(matcher.CurrentIndex(), 0);
  matcher.SetRegExp("x");
  EXPECT_EQ(matcher.CurrentIndex(), 1);  // a hit does not move the entry
  EXPECT_EQ(matcher.CacheKey(2), "abc");
  EXPECT_EQ(matcher.RegExp(), "x");
}

TEST(AWKStr, ThirtiethDistinctPatternEvictsTheOldest) {
  TAWKStr matcher;
  for (int i = 0; i < 29; ++i) matcher.SetRegExp("p" + std::to_string(i));
  EXPECT_EQ(matcher.CacheCount(), 30);
  int compiled = matcher.CompileCount();
  matcher.SetRegExp("p0");  // still cached
  EXPECT_EQ(matcher.CompileCount(), compiled);
  matcher.SetRegExp("p29");  // the 30th distinct pattern: p0 goes
  EXPECT_EQ(matcher.CacheCount(), 30);
  EXPECT_EQ(matcher.CacheKey(0), "");
  EXPECT_EQ(matcher.CacheKey(1), "p29");
  EXPECT_EQ(matcher.CacheKey(29), "p1");
  compiled = matcher.CompileCount();
  matcher.SetRegExp("p1");
  EXPECT_EQ(matcher.CompileCount(), compiled);
  matcher.SetRegExp("p0");
  EXPECT_EQ(matcher.CompileCount(), compiled + 1);
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match("xp0", start, length), 2);
  EXPECT_EQ(length, 2);
}

TEST(AWKStr, LineSeparatorNeedsNoRecompilation) {
  TAWKStr matcher;
  matcher.SetRegExp("a$");
  const int compiled = matcher.CompileCount();
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match("a\r\nb", start, length), 1);
  matcher.SetLineSeparator(mcls_LF);
  EXPECT_EQ(matcher.Match("a\r\nb", start, length), 0);
  EXPECT_EQ(matcher.Match("a\nb", start, length), 1);
  EXPECT_EQ(matcher.CompileCount(), compiled);
  matcher.SetRegExp("^b");
  EXPECT_EQ(matcher.Match("a\nb", start, length), 3);  // ^ holds after LF whatever the separator
  matcher.SetLineSeparator(mcls_CRLF);
  EXPECT_EQ(matcher.Match("a\nb", start, length), 3);
}

TEST(AWKStr, FuzzyOptionRecompilesUnderANewKey) {
  TAWKStr matcher;
  matcher.SetRegExp("a");
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match(Sj("Ａ"), start, length), 0);
  const int compiled = matcher.CompileCount();
  matcher.SetUseFuzzyCharDic(true);
  EXPECT_TRUE(matcher.UseFuzzyCharDic());
  EXPECT_EQ(matcher.CompileCount(), compiled + 1);
  EXPECT_EQ(matcher.RegExp(), "a");
  EXPECT_EQ(matcher.CacheKey(matcher.CurrentIndex()), Sj("(Ａ|ａ|A|a)"));
  EXPECT_EQ(matcher.Match(Sj("Ａ"), start, length), 1);
  EXPECT_EQ(length, 2);
  matcher.SetUseFuzzyCharDic(false);
  EXPECT_EQ(matcher.CompileCount(), compiled + 1);  // "a" was still cached
  EXPECT_EQ(matcher.Match(Sj("Ａ"), start, length), 0);
  matcher.SetUseSynonymDic(true);  // no synonym dictionary: the key stays "a"
  EXPECT_EQ(matcher.CompileCount(), compiled + 1);
}

TEST(AWKStr, PreprocessingErrorChangesNothing) {
  TAWKStr matcher;
  matcher.SetUseFuzzyCharDic(true);
  matcher.SetRegExp("b");
  EXPECT_THROW(matcher.SetRegExp("[a"), ERegExpParser);
  EXPECT_EQ(matcher.RegExp(), "b");
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match(Sj("ｂ"), start, length), 1);
}

TEST(AWKStr, LongPatternsAndTextsNeedNoDeepStack) {
  TAWKStr matcher;
  const std::string literal(20000, 'a');
  matcher.SetRegExp(literal + "b");
  int start = 0, length = 0;
  EXPECT_EQ(matcher.Match("x" + literal + "b", start, length), 2);
  EXPECT_EQ(length, 20001);
  std::string alternatives = "x";
  for (int i = 0; i < 5000; ++i) alternatives += "|y" + std::to_string(i);
  matcher.SetRegExp(alternatives);
  EXPECT_EQ(matcher.Match("zzy4999", start, length), 3);
  EXPECT_EQ(length, 5);
}

TEST(AWKStr, BlowUpIsReportedNotExhausted) {
  TAWKStr matcher;
  std::string pattern = "a";
  for (int i = 0; i < 21; ++i) pattern = "(" + pattern + "+)";  // 2^21 copies of a
  try {
    matcher.SetRegExp(pattern);
    FAIL() << "no exception";
  } catch (const ERegExpParser& e) {
    EXPECT_EQ(e.what(), Sj("正規表現が複雑すぎます"));
  }
  EXPECT_EQ(matcher.RegExp(), "");
}

}  // namespace
}  // namespace tavimo
