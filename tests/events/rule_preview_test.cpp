// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's preview: counts and names, the pattern's error, a busy table.
#include "events/rule_preview.h"

#include <gtest/gtest.h>

#include "fixtures/busy_table.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

class RulePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ジャズ3", "ロック", "ジャズ2", "ジャズ1"}) {  // table: 1 2 ロック 3
      auto record = std::make_unique<TLadioClass>();
      record->Fields = {"NAM=" + Utf8ToCp932(name), "GNL=jazz"};
      table_.InsertFront(name, std::move(record));
    }
  }
  static TRuleMatcher Rule(const char* from, const char* substr, bool pattern) {
    TEventClass rule;
    rule.From = from;
    rule.Substr = Utf8ToCp932(substr);
    rule.UseRegExp = pattern;
    return TRuleMatcher(rule);
  }
  static std::vector<std::string> Utf8(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) out.push_back(Cp932ToUtf8(name));
    return out;
  }
  TStationTable table_;
};

TEST_F(RulePreviewTest, CountsAndNamesTheFirstMatches) {
  const TRulePreview preview = PreviewRule(Rule("NAM", "ジャズ", false), table_, 2);
  EXPECT_FALSE(preview.Busy);
  EXPECT_FALSE(preview.Failed);
  EXPECT_EQ(preview.Count, 3);
  EXPECT_EQ(Utf8(preview.Names), (std::vector<std::string>{"ジャズ1", "ジャズ2"}));

  EXPECT_EQ(PreviewRule(Rule("GNL", "jazz", false), table_, 5).Count, 4);
  EXPECT_EQ(PreviewRule(Rule("nam", "[23]$", true), table_, 5).Count, 2);
  EXPECT_EQ(PreviewRule(Rule("NAM", "^", true), table_, 5).Count, 0);
}

TEST_F(RulePreviewTest, InvalidPatternGivesItsMessageAndPosition) {
  const TRulePreview preview = PreviewRule(Rule("NAM", "ab[c", true), table_, 5);
  EXPECT_TRUE(preview.Failed);
  EXPECT_FALSE(preview.ErrorMessage.empty());
  EXPECT_GT(preview.ErrorPosition, 0);
  EXPECT_EQ(preview.Count, 0);
}

TEST_F(RulePreviewTest, SkipsWhileAMergeHoldsTheTable) {
  fixtures::BusyTable merge(table_);
  const TRulePreview preview = PreviewRule(Rule("NAM", "ジャズ", false), table_, 5);
  merge.Release();
  EXPECT_TRUE(preview.Busy);
  EXPECT_EQ(preview.Count, 0);
  EXPECT_EQ(PreviewRule(Rule("NAM", "ジャズ", false), table_, 5).Count, 3);
}

}  // namespace
}  // namespace tavimo
