// SPDX-License-Identifier: GPL-3.0-or-later
// Row painting by the rules: the last colouring rule wins, any hiding rule hides, the
// stored colours read red from the low byte, an invalid pattern reports once, and the
// list's model follows a change of the rules.
#include "events/qt/event_painter.h"

#include <gtest/gtest.h>

#include <QBrush>

#include "directory/station_table.h"
#include "events/rule_color.h"
#include "stationlist/station_list_model.h"

namespace tavimo {
namespace {

TEventClass Rule(std::string substr) {
  TEventClass rule;
  rule.From = "NAM";
  rule.Substr = std::move(substr);
  return rule;
}
TEventClass Colour(TEventClass rule, std::int32_t background, std::int32_t foreground) {
  rule.LineColoring = true;
  rule.LineBGColor = background;
  rule.LineFGColor = foreground;
  return rule;
}
TEventClass Hide(TEventClass rule) {
  rule.LineDisable = true;
  return rule;
}

constexpr std::int32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

std::unique_ptr<TLadioClass> Station(const char* name) {
  auto station = std::make_unique<TLadioClass>();
  station->Fields = {std::string("NAM=") + name};
  return station;
}

TEST(RuleColor, LowByteIsRed) {
  EXPECT_EQ(RuleColor(kRed), QColor(255, 0, 0));
  EXPECT_EQ(RuleColor(65535), QColor(255, 255, 0));
  EXPECT_EQ(RuleColor(16777215), QColor(255, 255, 255));
  EXPECT_EQ(RuleColor(-1), QColor(255, 255, 255));  // the high byte carries nothing
  EXPECT_EQ(RuleColorValue(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST(EventPainter, Cases) {
  struct Case {
    const char* name;
    std::vector<TEventClass> rules;
    bool coloured;
    QColor background, foreground;
    bool denied;
  };
  const Case cases[] = {
      {"no rule matches", {Colour(Rule("x"), kRed, kYellow)}, false, {}, {}, false},
      {"the last colouring rule wins",
       {Colour(Rule("jazz"), kYellow, kRed), Rule("jazz"), Colour(Rule("jaz"), kWhite, kBlue),
        Colour(Rule("rock"), kRed, kRed)},
       true, Qt::white, Qt::blue, false},
      {"a hiding rule hides whatever colours match",
       {Colour(Rule("jazz"), kYellow, kRed), Hide(Rule("ja")), Colour(Rule("jazz"), kWhite, kBlue)},
       true, Qt::white, Qt::blue, true},
      {"a hiding rule alone", {Hide(Rule("z"))}, false, {}, {}, true},
  };
  const auto station = Station("jazz");
  for (const Case& c : cases) {
    TEventList rules;
    rules.Assign(c.rules);
    const TEventPainter painter(rules, nullptr);
    const TRowPaint paint = painter.PaintFor(*station);
    EXPECT_EQ(paint.Coloured, c.coloured) << c.name;
    EXPECT_EQ(paint.Denied, c.denied) << c.name;
    if (c.coloured) {
      EXPECT_EQ(paint.Background, c.background) << c.name;
      EXPECT_EQ(paint.Foreground, c.foreground) << c.name;
    }
  }
}

TEST(EventPainter, InvalidPatternIsReportedOnceAndNeverColours) {
  TEventClass bad = Colour(Rule("("), kRed, kRed);
  bad.UseRegExp = true;
  TEventList rules;
  rules.Assign({bad, Colour(Rule("("), kWhite, kBlue)});
  std::vector<std::string> errors;
  const TEventPainter painter(rules, [&](const std::string& message) { errors.push_back(message); });
  const auto station = Station("(");
  for (int repaint = 0; repaint < 3; ++repaint) {
    const TRowPaint paint = painter.PaintFor(*station);
    EXPECT_EQ(paint.Background, QColor(Qt::white));
  }
  EXPECT_EQ(errors, std::vector<std::string>{"右(閉じ)括弧が必要です"});
  // Changing the rule makes it new: its error is told again.
  rules.Replace(0, bad);
  painter.PaintFor(*station);
  EXPECT_EQ(errors.size(), 2u);
}

TEST(EventPainter, TheListShowsARuleChangeWithoutBeingTold) {
  TEventList rules;
  rules.Assign({Colour(Rule("jazz"), kYellow, kRed)});
  TStationTable table;
  table.InsertFront("key", Station("jazz"));
  TStationListModel model(table);
  model.SetRowPainter(std::make_unique<TEventPainter>(rules, nullptr));
  model.RestoreRows();
  const auto background = [&] {
    return model.data(model.index(0, 1), Qt::BackgroundRole).value<QBrush>().color();
  };
  EXPECT_EQ(background(), QColor(255, 255, 0));
  rules.Replace(0, Colour(Rule("jazz"), kWhite, kBlue));
  EXPECT_EQ(background(), QColor(255, 255, 255));
  rules.Add(Hide(Rule("j")));
  EXPECT_TRUE(model.data(model.index(0, 1), TStationListModel::DeniedRole).toBool());
  EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(), "[Denied]");
}

}  // namespace
}  // namespace tavimo
