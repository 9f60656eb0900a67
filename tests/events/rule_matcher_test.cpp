// SPDX-License-Identifier: GPL-3.0-or-later
// A rule's condition: the plain substring test, the pattern test, and results identical to
// assigning every pattern to one shared matcher as the editor's matcher was used.
#include "events/rule_matcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/cp932_convert.h"

namespace tavimo {
namespace {

TEventClass Rule(std::string from, std::string substr, bool pattern) {
  TEventClass rule;
  rule.From = std::move(from);
  rule.Substr = std::move(substr);
  rule.UseRegExp = pattern;
  return rule;
}

std::vector<std::string> Fields(std::initializer_list<std::string> entries) { return entries; }

TEST(RuleMatcher, Cases) {
  const std::string so = Utf8ToCp932("ソ");  // 0x83 0x5C
  struct Case {
    std::string from, substr;
    bool pattern;
    std::string value;
    bool matches;
  };
  const Case cases[] = {
      {"NAM", "jazz", false, "Night jazz", true},
      {"nam", "jazz", false, "Night jazz", true},  // field names ignore case
      {"NAM", "jazz", false, "Night JAZZ", false},  // the text does not
      {"NAM", Utf8ToCp932("ａ"), false, "a", false},  // nor its width
      {"NAM", "\\", false, so, false},              // 0x5C as a second byte
      {"NAM", "\\", false, so + "\\", true},
      {"NAM", "", false, "anything", false},
      {"NAM", "a", false, "", false},
      {"DJ", "a", false, "a", false},  // no such field gives ""
      {"NAM", Utf8ToCp932("ラジオ"), true, Utf8ToCp932("ネットラジオ"), true},
      {"NAM", "JAZZ|jazz", true, "Night jazz", true},
      {"NAM", "^Night", true, "Night jazz", true},
      {"NAM", "^jazz", true, "Night jazz", false},
      {"NAM", "", true, "Night jazz", false},   // the empty match does not count
      {"NAM", "^", true, "Night jazz", false},
      {"NAM", "$", true, "", false},
      {"NAM", "x*", true, "Night jazz", false},
      {"NAM", "a", true, "", false},
      {"NAM", "\\\\", true, so, false},
  };
  for (const Case& c : cases) {
    const TRuleMatcher matcher(Rule(c.from, c.substr, c.pattern));
    EXPECT_FALSE(matcher.Failed());
    const std::vector<std::string> fields = {"NAM=" + c.value, "GNL=g"};
    EXPECT_EQ(matcher.EventMatches(fields), c.matches)
        << c.from << " " << Cp932ToUtf8(c.substr) << " in " << Cp932ToUtf8(c.value);
  }
}

TEST(RuleMatcher, InvalidPatternNeverMatchesAndKeepsItsMessage) {
  const TRuleMatcher matcher(Rule("NAM", "(", true));
  EXPECT_TRUE(matcher.Failed());
  EXPECT_EQ(Cp932ToUtf8(matcher.ErrorMessage()), "右(閉じ)括弧が必要です");
  EXPECT_GT(matcher.ErrorPosition(), 0);
  EXPECT_FALSE(matcher.EventMatches(Fields({"NAM=("})));
  // The same text as a plain rule is fine.
  EXPECT_TRUE(TRuleMatcher(Rule("NAM", "(", false)).EventMatches(Fields({"NAM=("})));
}

// The old way: one matcher, each rule's pattern assigned before each match, errors raised.
bool SharedMatcherMatches(TAWKStr& shared, const std::string& pattern, std::string_view value,
                          bool& failed) {
  failed = false;
  try {
    shared.SetRegExp(pattern);
  } catch (const ERegExpParser&) {
    failed = true;
    return false;
  }
  int start = 0;
  int length = 0;
  shared.Match(value, start, length);
  return length > 0;
}

TEST(RuleMatcher, SameResultsAsOneSharedMatcher) {
  // More patterns than the shared matcher's cache holds, so it compiles again and again.
  std::vector<std::string> patterns = {"", "^", "$", "^$", "a*", "(", "[", "a|", "ラジオ", "^ラジ",
                                       "オ$", "[ぁ-ん]+", "[^a-z]", "ソ", "\\\\", "(ab|cd)+e",
                                       "日本.*放送", "a.b", "[0-9][0-9]", "x?y", "\\x41",
                                       "^(a|b)*$", "ネ[ッツ]ト", "表示", "予", "能?"};
  for (int i = 0; i < 20; ++i) patterns.push_back("s" + std::to_string(i) + "(a|z)");
  for (std::string& p : patterns) p = Utf8ToCp932(p);
  std::vector<std::string> values = {"", "a", "ab", "abcde", "cdcde", "ラジオ", "ネットラジオ",
                                     "ソ\\", "表示", "日本の放送", "12", "A", "xy", "y", "\r\n",
                                     "ab\r\nb", "能", "s3z", "s19a", "aab"};
  for (std::string& v : values) v = Utf8ToCp932(v);

  TAWKStr shared;
  int compared = 0;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& pattern : patterns) {
      const TRuleMatcher matcher(Rule("NAM", pattern, true));
      for (const std::string& value : values) {
        bool failed = false;
        const bool expected = SharedMatcherMatches(shared, pattern, value, failed);
        EXPECT_EQ(matcher.Failed(), failed) << Cp932ToUtf8(pattern);
        EXPECT_EQ(matcher.MatchesValue(value), expected)
            << Cp932ToUtf8(pattern) << " on " << Cp932ToUtf8(value);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 2 * static_cast<int>(patterns.size() * values.size()));
  EXPECT_GT(shared.CompileCount(), static_cast<int>(patterns.size()));  // the cache did miss
}

}  // namespace
}  // namespace tavimo
