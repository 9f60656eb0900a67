// SPDX-License-Identifier: GPL-3.0-or-later
// The preprocessor: fuzzy expansion of literal runs with the built-in dictionary, a synonym
// pass before it, QuoteMeta, and scanner errors leaving Run. Patterns are CP932 bytes.
#include "regex/re_preprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/fuzzy_char_dic.h"
#include "regex/re_messages.h"
#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

struct Rewrite {
  const char* pattern;  // UTF-8 source, converted to CP932
  const char* expected;
};

std::string Preprocess(std::string_view pattern, bool fuzzy, bool synonym,
                       const std::vector<const TREDictionary*>& synonyms = {}) {
  TREPreProcessor preprocessor;
  preprocessor.FuzzyCharDics().push_back(&DefaultFuzzyCharDic());
  preprocessor.SynonymDics() = synonyms;
  preprocessor.SetUseFuzzyCharDic(fuzzy);
  preprocessor.SetUseSynonymDic(synonym);
  preprocessor.SetSource(pattern);
  preprocessor.Run();
  return preprocessor.Output();
}

// Group alternations that recur below.
constexpr const char* kGroupA = "(Ａ|ａ|A|a)";
constexpr const char* kGroupB = "(Ｂ|ｂ|B|b)";

const Rewrite kFuzzyCases[] = {
    {"a", "(Ａ|ａ|A|a)"},
    {"Ab", "(Ａ|ａ|A|a)(Ｂ|ｂ|B|b)"},
    {"1", "(1|１|一|①|Ⅰ|壱)"},
    {"ｶﾞ", "(が|ガ|ｶﾞ|か゛|カ゛)"},
    {"ｶﾞ*", "(が|ガ|ｶﾞ|か゛|カ゛)*"},
    {"ｶ", "(か|カ|ｶ)"},
    {"ｶﾞﾞ", "(が|ガ|ｶﾞ|か゛|カ゛)(ﾞ|゛)"},
    {"ヴィ", "(び|ビ|ﾋﾞ|ひ゛|ヒ゛|ヴィ|う゛ぃ|ウ゛ィ|ｳﾞｨ)"},
    // The first matching element wins: ヴ of group 88 comes before ヴェ of group 89.
    {"ヴェ", "(ぶ|ブ|ﾌﾞ|ふ゛|フ゛|ヴ|ウ゛|う゛|ｳﾞ)(え|エ|ｴ|ぇ|ェ|ｪ)"},
    {"うぁ", "(う|ウ|ｳ|ぅ|ゥ|ｩ)(あ|ア|ｱ|ぁ|ァ|ｧ)"},
    {"ワ", "(わ|ワ|ﾜ|うぁ|ウァ|ｳｧ)"},
    {"ー", "(ー|～|ｰ|)"},
    {"-", "(-|ー|－|～|ｰ)"},
    {"\\.", "(｡|\\.|。|．)"},
    {".", "."},
    {"\\\\", "(\\\\|￥)"},
    {"￥", "(\\\\|￥)"},
    {"a|b", "(Ａ|ａ|A|a)|(Ｂ|ｂ|B|b)"},
    {"[a]", "[a]"},
    {"[^a]", "[^a]"},
    {"[a-c]", "[a-c]"},
    {"a[b]c", "(Ａ|ａ|A|a)[b](Ｃ|ｃ|C|c)"},
    {"漢", "漢"},
    {"漢a字", "漢(Ａ|ａ|A|a)字"},
    {"x*", "(Ｘ|ｘ|X|x)*"},
    {"(a)+b?", "((Ａ|ａ|A|a))+(Ｂ|ｂ|B|b)?"},
    {"^a$", "^(Ａ|ａ|A|a)$"},
    {"\\x41", "(Ａ|ａ|A|a)"},          // compared by code, so the escape is the letter
    {"\\t", "\\t"},                     // in no group: the escape stays as written
    {"\\|\\(\\*", "(\\||｜)(\\(|（)(\\*|＊)"},
    {"\"", "(\"|”)"},
    {",", "(,|､|、|，)"},
    {"　", "(　| )"},
    {"~", "(~|￣)"},
    {"{}", "({|｛)(}|｝)"},
    {"", ""},
};

TEST(TREPreProcessor, FuzzyPassRewritesLiteralRuns) {
  for (const Rewrite& c : kFuzzyCases)
    EXPECT_EQ(Preprocess(Sj(c.pattern), true, false), Sj(c.expected)) << c.pattern;
}

TEST(TREPreProcessor, RecordsAreCopiedByteForByte) {
  // ソ ends in 0x5C: neither the scanner nor QuoteMeta may take that byte for a backslash.
  EXPECT_EQ(Preprocess("\x83\x5C", true, false),
            "(\x82\xBB|\x83\x5C|\xBF)");  // (そ|ソ|ｿ)
  EXPECT_EQ(Preprocess("[\x83\x5C]", true, false), "[\x83\x5C]");
  // The pattern ends at its first NUL byte once it is tokenized.
  EXPECT_EQ(Preprocess(std::string("a\0b", 3), true, false), Sj(kGroupA));
}

TEST(TREPreProcessor, WithoutFlagsRunCopiesEvenBadPatterns) {
  const std::string patterns[] = {"a", "[a", "\\", "a\x82", std::string("a\0b", 3), ""};
  for (const std::string& pattern : patterns)
    EXPECT_EQ(Preprocess(pattern, false, false), pattern);
}

TEST(TREPreProcessor, SynonymFlagAloneChangesNothing) {
  for (const Rewrite& c : kFuzzyCases)
    EXPECT_EQ(Preprocess(Sj(c.pattern), false, true), Sj(c.pattern)) << c.pattern;
}

TEST(TREPreProcessor, SynonymPassRunsBeforeTheFuzzyPass) {
  const TREDictionary synonyms = {{Sj("猫"), Sj("ねこ")}};
  EXPECT_EQ(Preprocess(Sj("猫"), false, true, {&synonyms}), Sj("(猫|ねこ)"));
  // The fuzzy pass sees the synonym alternation; the other order would leave (猫|ねこ).
  EXPECT_EQ(Preprocess(Sj("猫"), true, true, {&synonyms}), Sj("(猫|(ね|ネ|ﾈ)(こ|コ|ｺ))"));
}

TEST(TREPreProcessor, DictionaryLookupRules) {
  const TREDictionary first = {{"x", "y"}, {"ab", "cd"}, {"a.b", "[]"}, {"a", "e"}};
  const TREDictionary second = {{"q", "r"}, {"x", "z"}};
  const std::vector<const TREDictionary*> both = {&first, &second};
  const Rewrite cases[] = {
      {"ab", "(ab|cd)"},           // an element of several characters takes the run
      {"ab*", "(ab|cd)*"},         // and an operator after it applies to the group
      {"a*b", "(a|e)*b"},          // a run never crosses an operator
      {"a", "(a|e)"},              // "ab" is longer than the run
      {"cd", "(ab|cd)"},           // any element matches, the group is written in order
      {"a\\.b", "(a\\.b|\\[\\])"},  // escapes decoded for the match, metacharacters quoted
      {"[ab]", "[ab]"},
      {"x", "(x|y)"},              // the first dictionary wins
      {"q", "(q|r)"},              // then the next one is asked
      {"abab", "(ab|cd)(ab|cd)"},
  };
  for (const Rewrite& c : cases)
    EXPECT_EQ(Preprocess(c.pattern, false, true, both), c.expected) << c.pattern;
}

TEST(TREPreProcessor, ScannerErrorsLeaveRun) {
  struct Case {
    std::string pattern;
    TREMessage message;
    int position;
  };
  const Case cases[] = {
      {"[", TREMessage::BracketNeeded, 2},
      {"a[b", TREMessage::BracketNeeded, 4},
      {"[z-a]", TREMessage::BadRange, 5},
      {"ab\\", TREMessage::BackslashAtEnd, 4},
      {"a\x82", TREMessage::BadDoubleByte, 2},
  };
  for (const bool fuzzy : {true, false}) {
    for (const Case& c : cases) {
      try {
        Preprocess(c.pattern, fuzzy, !fuzzy);
        ADD_FAILURE() << c.pattern << " did not raise";
      } catch (const ERegExpParser& error) {
        EXPECT_EQ(error.what(), RegexMessage(c.message)) << c.pattern;
        EXPECT_EQ(error.ErrorPosition(), c.position) << c.pattern;
      }
    }
  }
}

TEST(TREPreProcessor, EachRunStartsFromTheSource) {
  const TREDictionary synonyms = {{"a", "ab"}};
  TREPreProcessor preprocessor("[a");
  preprocessor.FuzzyCharDics().push_back(&DefaultFuzzyCharDic());
  preprocessor.SynonymDics().push_back(&synonyms);
  EXPECT_FALSE(preprocessor.UseFuzzyCharDic());
  EXPECT_FALSE(preprocessor.UseSynonymDic());
  preprocessor.SetUseFuzzyCharDic(true);
  EXPECT_THROW(preprocessor.Run(), ERegExpParser);
  // A scan abandoned inside a class does not leak into the next pattern.
  preprocessor.SetSource("ab");
  for (int round = 0; round < 2; ++round) {
    preprocessor.Run();
    EXPECT_EQ(preprocessor.Output(), Sj(kGroupA) + Sj(kGroupB)) << "round " << round;
  }
  preprocessor.SetUseSynonymDic(true);
  for (int round = 0; round < 2; ++round) {
    preprocessor.Run();
    EXPECT_EQ(preprocessor.Output(), "(" + Sj(kGroupA) + "|" + Sj(kGroupA) + Sj(kGroupB) + ")" +
                                         Sj(kGroupB))
        << "round " << round;
  }
  preprocessor.SetUseFuzzyCharDic(false);
  preprocessor.SetUseSynonymDic(false);
  preprocessor.Run();
  EXPECT_EQ(preprocessor.Output(), "ab");
}

TEST(QuoteMeta, EscapesTheTwelveMetacharacters) {
  const Rewrite cases[] = {
      {"", ""},
      {"^(|)+*?.[]$\\", "\\^\\(\\|\\)\\+\\*\\?\\.\\[\\]\\$\\\\"},
      {"a{},-/", "a{},-/"},
      {"\x83\x5C", "\x83\x5C"},  // ソ: its second byte is no backslash
      {"\x82\xA0.", "\x82\xA0\\."},
  };
  for (const Rewrite& c : cases) EXPECT_EQ(QuoteMeta(c.pattern), c.expected) << c.pattern;
  EXPECT_THROW(QuoteMeta("a\x82"), ERegExpParser);
}

}  // namespace
}  // namespace tavimo
