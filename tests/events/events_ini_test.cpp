// SPDX-License-Identifier: GPL-3.0-or-later
// The text of Events.ini: the canonical form, the round trip and the reading rules.
#include "events/events_ini.h"

#include <gtest/gtest.h>

#include "text/collation.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

TEventClass FullRule() {
  TEventClass rule;
  rule.EventName = Utf8ToCp932("ソ連の放送");  // ソ is 0x83 0x5C
  rule.From = "NAM";
  rule.Substr = Utf8ToCp932("表示");  // 表 is 0x95 0x5C
  rule.UseRegExp = true;
  rule.ShowBalloon = true;
  rule.TaskBarFlash = false;
  rule.Sound = true;
  rule.SoundFile = Utf8ToCp932("/home/u/音/ding.wav");
  rule.LineColoring = true;
  rule.LineBGColor = 65535;
  rule.LineFGColor = -16777208;
  rule.LineBG = -1;
  rule.LineFG = -1;
  rule.LineDisable = true;
  rule.Recording = true;
  rule.RecordTo = Utf8ToCp932("/rec/録音");
  return rule;
}

TEST(EventsIni, WritesTheCanonicalForm) {
  TEventClass rule;
  rule.EventName = "Night";
  rule.From = "GNL";
  rule.Substr = "jazz ";
  rule.ShowBalloon = true;
  rule.LineBGColor = 16777215;
  rule.LineBG = -1;
  rule.LineFG = -1;
  const TEventClass rules[] = {rule};
  EXPECT_EQ(EventsText(rules),
            "[Night]\r\nFrom=GNL\r\nSubstr=jazz \r\nUseRegExp=0\r\nShowBalloon=1\r\n"
            "TaskBarFlash=0\r\nSound=0\r\nSoundFile=\r\nLineColoring=0\r\n"
            "LineBGColor=16777215\r\nLineFGColor=0\r\nLineBG=-1\r\nLineFG=-1\r\n"
            "LineDisable=0\r\nRecording=0\r\nRecordTo=\r\n\r\n");
}

TEST(EventsIni, NoRulesGiveAnEmptyText) { EXPECT_EQ(EventsText({}), ""); }

TEST(EventsIni, RoundTripKeepsEveryField) {
  TEventClass second;
  second.EventName = "b";
  second.LineBGColor = -2147483647 - 1;
  second.LineFGColor = 2147483647;
  const std::vector<TEventClass> rules = {FullRule(), second};
  EXPECT_EQ(ParseEvents(EventsText(rules)), rules);
}

TEST(EventsIni, NamesEqualButForCaseShareOneSectionWithTheLaterValues) {
  TEventClass first;
  first.EventName = "Jazz";
  first.Substr = "old";
  TEventClass other;
  other.EventName = "x";
  TEventClass later = first;
  later.EventName = "JAZZ";
  later.Substr = "new";
  const std::vector<TEventClass> saved = ParseEvents(EventsText({{first, other, later}}));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].EventName, "Jazz");  // the name that opened the section
  EXPECT_EQ(saved[0].Substr, "new");
  EXPECT_EQ(saved[1].EventName, "x");
}

TEST(EventsIni, MissingKeysGiveTheDefaults) {
  const std::vector<TEventClass> rules = ParseEvents("[a]\r\n[b]\r\n");
  ASSERT_EQ(rules.size(), 2u);
  TEventClass expected;
  expected.EventName = "a";
  expected.LineBGColor = 16777215;
  expected.LineBG = 15;
  EXPECT_EQ(rules[0], expected);
  EXPECT_EQ(rules[1].EventName, "b");
}

TEST(EventsIni, ReadingRules) {
  const std::string text =
      "From=ignored before the first section\n"
      "  [  spaced name  ]  \r"
      "; a comment\r\n"
      "\t From \t=  NAM  \n"
      "from=second From does not count\n"
      "Substr= ends in a blank \n"
      "UseRegExp=true\n"
      "ShowBalloon=yes\n"
      "TaskBarFlash=2\n"
      "Sound=-1\n"
      "LineColoring\n"
      "LineBGColor=0x10\n"
      "LineFGColor=$ff\n"
      "LineBG=12abc\n"
      "LineFG=\n"
      "LineDisable=0X1\n"
      "RECORDING=1\n"
      "RecordTo=a=b\n";
  const std::vector<TEventClass> rules = ParseEvents(text);
  ASSERT_EQ(rules.size(), 1u);
  const TEventClass& rule = rules[0];
  EXPECT_EQ(rule.EventName, "spaced name");
  EXPECT_EQ(rule.From, "NAM");
  EXPECT_EQ(rule.Substr, "ends in a blank");
  EXPECT_FALSE(rule.UseRegExp);
  EXPECT_FALSE(rule.ShowBalloon);
  EXPECT_TRUE(rule.TaskBarFlash);
  EXPECT_TRUE(rule.Sound);
  EXPECT_FALSE(rule.LineColoring);
  EXPECT_EQ(rule.LineBGColor, 16);
  EXPECT_EQ(rule.LineFGColor, 255);
  EXPECT_EQ(rule.LineBG, 15);  // unreadable: the default
  EXPECT_EQ(rule.LineFG, 0);
  EXPECT_TRUE(rule.LineDisable);
  EXPECT_TRUE(rule.Recording);
  EXPECT_EQ(rule.RecordTo, "a=b");
}

TEST(EventsIni, EqualSectionsReadFromTheFirst) {
  const std::vector<TEventClass> rules =
      ParseEvents("[Rule]\nSubstr=one\n[other]\nSubstr=two\n[RULE]\nSubstr=three\nFrom=NAM\n");
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].Substr, "one");
  EXPECT_EQ(rules[1].Substr, "two");
  EXPECT_EQ(rules[2].EventName, "RULE");
  EXPECT_EQ(rules[2].Substr, "one");
  EXPECT_EQ(rules[2].From, "");  // nothing is taken from the second section
}

// Names that are equal or not in odd ways: letter case, full-width forms, kana, blanks that
// trimming removes, a control character the collator ignores, a lone lead byte.
std::vector<std::string> OddNames() {
  return {"Jazz", "JAZZ", "jazz ", Utf8ToCp932("ＪＡＺＺ"), Utf8ToCp932("ｊａｚｚ"), "x",
          Utf8ToCp932("あ"), Utf8ToCp932("ア"), Utf8ToCp932("ｱ"), "", "   ", "ja\x01zz", "\x82",
          "X", Utf8ToCp932("ソ連"), "Jazz"};
}

TEST(EventsIni, EachSectionReadsFromTheFirstEqualOneAmongMany) {
  std::string text;
  const std::vector<std::string> names = OddNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    text += "[" + names[i] + "]\r\nSubstr=" + std::to_string(i) + "\r\n";
  const std::vector<TEventClass> rules = ParseEvents(text);
  ASSERT_EQ(rules.size(), names.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    std::size_t first = 0;
    while (!EqualIgnoringCase(rules[first].EventName, rules[i].EventName)) ++first;
    EXPECT_EQ(rules[i].Substr, std::to_string(first)) << Cp932ToUtf8(rules[i].EventName);
  }
}

TEST(EventsIni, EqualNamesAmongManyShareTheFirstSectionWithTheLastValues) {
  std::vector<TEventClass> rules;
  for (const std::string& name : OddNames()) {
    TEventClass rule;
    rule.EventName = name;
    rule.Substr = "of " + std::to_string(rules.size());
    rules.push_back(rule);
  }
  // Sections expected: each name not equal to an earlier one, with the last equal one's values.
  std::string expected;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    bool opened_earlier = false;
    for (std::size_t j = 0; j < i; ++j)
      opened_earlier = opened_earlier || EqualIgnoringCase(rules[j].EventName, rules[i].EventName);
    if (opened_earlier) continue;
    TEventClass section = rules[i];
    for (std::size_t j = i + 1; j < rules.size(); ++j)
      if (EqualIgnoringCase(rules[j].EventName, rules[i].EventName)) {
        section = rules[j];
        section.EventName = rules[i].EventName;
      }
    expected += EventsText({{section}});
  }
  EXPECT_EQ(EventsText(rules), expected);
}

TEST(EventsIni, BlankNameReadsBackEmpty) {
  TEventClass rule;
  rule.EventName = "   ";
  const std::vector<TEventClass> rules = ParseEvents(EventsText({{rule}}));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].EventName, "");
}

TEST(EventsIni, Integers) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},          {"-1", -1},         {"+7", 7},           {"16777215", 16777215},
      {"0x10", 16},      {"0X1f", 31},       {"$10", 16},         {"-$10", -16},
      {"$FFFFFFFF", -1}, {"2147483647", 2147483647},              {"-2147483648", -2147483647 - 1},
      {"2147483648", {}}, {"$100000000", {}}, {"", {}},           {"-", {}},
      {"0x", {}},        {"$", {}},          {"1 2", {}},         {"true", {}},
      {"1.5", {}},       {"--1", {}},        {"$-1", {}},         {"12abc", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadIniInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tavimo
