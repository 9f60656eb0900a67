// SPDX-License-Identifier: GPL-3.0-or-later
// The rule actions of a merge against a real station table: who notifies, how often, the
// recording limit, stops, patterns and invalid patterns.
#include "events/apply_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "events/events_test_support.h"
#include "events/recording_actions.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using testing::RecordingActions;

TEventClass Rule(std::string substr) {
  TEventClass rule;
  rule.EventName = substr;
  rule.From = "NAM";
  rule.Substr = Utf8ToCp932(substr);
  return rule;
}
TEventClass Balloon(TEventClass rule) { rule.ShowBalloon = true; return rule; }
TEventClass Flash(TEventClass rule) { rule.TaskBarFlash = true; return rule; }
TEventClass Colour(TEventClass rule) { rule.LineColoring = true; return rule; }
TEventClass Pattern(TEventClass rule) { rule.UseRegExp = true; return rule; }
TEventClass Sound(TEventClass rule, std::string file) {
  rule.Sound = true;
  rule.SoundFile = Utf8ToCp932(file);
  return rule;
}
TEventClass Record(TEventClass rule, std::string to) {
  rule.Recording = true;
  rule.RecordTo = Utf8ToCp932(to);
  return rule;
}

struct Case {
  const char* name;
  std::vector<TEventClass> rules;
  std::vector<std::string> stations;   // NAM values (UTF-8), in headline order
  std::vector<std::string> by_hand;    // recording before the first merge
  int merges;
  std::vector<std::string> calls;      // every action, in order, over all merges
  // Between merges: the table and the merge just done (1-based).
  std::function<void(TStationTable&, int)> between = nullptr;
};

class ApplyEventsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Run(const Case& c) {
    TStationTable table;
    for (auto it = c.stations.rbegin(); it != c.stations.rend(); ++it) {
      auto record = std::make_unique<TLadioClass>();
      record->Fields = {"NAM=" + Utf8ToCp932(*it), "GNL=" + Utf8ToCp932("ジャンル " + *it),
                        "SRV=s", "PRT=1", "MNT=/" + *it};
      table.InsertFront(*it, std::move(record));
    }
    RecordingActions actions(table);
    for (const std::string& name : c.by_hand)
      table.Record(table.IndexOf(name)).SetRecorder(std::make_shared<testing::MarkRecorder>());
    TEventList rules;
    rules.Assign(c.rules);
    for (int merge = 1; merge <= c.merges; ++merge) {
      std::lock_guard lock(table.Mutex());
      for (int i = 0; i < table.Count(); ++i)
        ApplyEvents(rules, actions, table.Record(i));
      if (c.between) c.between(table, merge);
    }
    return actions.Calls();
  }
  testing::TempFolder folder_;
};

TEST_F(ApplyEventsTest, Cases) {
  const std::string ding = (folder_.Path() / "鳴る.wav").string();
  testing::WriteFile(ding, "RIFF");
  const std::string missing = (folder_.Path() / "none.wav").string();
  const std::string a_folder = folder_.Path().string();  // a folder is no sound file

  const auto end_recording = [](const std::string& name) {
    return [name](TStationTable& table, int merge) {
      if (merge == 1) table.Record(table.IndexOf(name)).StopRecording();
    };
  };
  const Case cases[] = {
      {"the first of two balloon rules notifies, once",
       {Balloon(Rule("ジャズ")), Flash(Balloon(Rule("ジャ")))},
       {"夜ジャズ"}, {}, 2,
       {"balloon 夜ジャズ|ジャンル 夜ジャズ"}},
      {"a colouring-only first rule does not set Notified",
       {Colour(Rule("jazz")), Sound(Rule("jazz"), ding)},
       {"jazz"}, {}, 2,
       {"sound " + ding}},
      {"a missing sound file still sets Notified",
       {Sound(Rule("jazz"), missing), Balloon(Rule("jazz"))},
       {"jazz"}, {}, 2,
       {}},
      {"a folder is no sound file",
       {Sound(Flash(Rule("jazz")), a_folder)},
       {"jazz"}, {}, 1,
       {"flash"}},
      {"one rule gives all its notifications together",
       {Sound(Flash(Balloon(Rule("jazz"))), ding)},
       {"jazz", "rock", "jazz2"}, {}, 1,
       {"balloon jazz|ジャンル jazz", "flash", "sound " + ding, "balloon jazz2|ジャンル jazz2",
        "flash", "sound " + ding}},
      {"five recordings, one by hand, leave the sixth station for a later merge",
       {Record(Rule("r"), "/rec")},
       {"hand", "r1", "r2", "r3", "r4", "r5"}, {"hand"}, 2,
       {"start r1 /rec/", "start r2 /rec/", "start r3 /rec/", "start r4 /rec/",
        "start r5 /rec/"},
       end_recording("hand")},
      {"a recording by hand stopped by a colouring rule",
       {Colour(Rule("hand"))},
       {"hand", "other"}, {"hand", "other"}, 2,
       {"stop hand"}},
      {"recording folders: empty is the recording folder, a slash is added once",
       {Record(Rule("a"), ""), Record(Rule("b"), "/x/録音/"), Record(Rule("c"), "rel")},
       {"a", "b", "c"}, {}, 1,
       {"start a /prog/Rec/", "start b /x/録音/", "start c rel/"}},
      {"a pattern rule",
       {Balloon(Pattern(Rule("^ラジ(オ|ヲ)")))},
       {"局ラジオ", "ラジオ局"}, {}, 1,
       {"balloon ラジオ局|ジャンル ラジオ局"}},
      {"an invalid pattern never matches, says so once, and the merge goes on",
       {Balloon(Pattern(Rule("("))), Flash(Rule("("))},
       {"(a", "(b"}, {}, 2,
       {"error 右(閉じ)括弧が必要です", "flash", "flash"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c), c.calls) << c.name;
}

TEST_F(ApplyEventsTest, SoundPathAndNotifiedMarks) {
  TStationTable table;
  RecordingActions actions(table);
  TEventList rules;
  rules.Assign({Colour(Rule("a")), Sound(Rule("a"), "/no/such.wav")});
  TLadioClass station;
  station.Fields = {"NAM=a"};
  ApplyEvents(rules, actions, station);
  EXPECT_TRUE(station.Notified);
  EXPECT_TRUE(actions.Calls().empty());  // no sound was asked for

  const std::string ding = (folder_.Path() / "d.wav").string();
  testing::WriteFile(ding, "RIFF");
  rules.Replace(1, Sound(Rule("a"), ding));
  TLadioClass fresh;
  fresh.Fields = {"NAM=a"};
  ApplyEvents(rules, actions, fresh);
  EXPECT_EQ(actions.Calls(), std::vector<std::string>{"sound " + ding});

  TLadioClass unmatched;
  unmatched.Fields = {"NAM=b"};
  ApplyEvents(rules, actions, unmatched);
  EXPECT_FALSE(unmatched.Notified);
}

TEST_F(ApplyEventsTest, TheNotifyingRuleIsToldOnceAfterItsNotifications) {
  TStationTable table;
  RecordingActions actions(table);
  actions.log_notified = true;
  TEventList rules;
  TEventClass colour = Colour(Rule("a"));
  colour.EventName = "colour";
  TEventClass flash = Flash(Rule("a"));
  flash.EventName = "flash";
  rules.Assign({colour, flash, Balloon(Rule("a"))});
  TLadioClass station;
  station.Fields = {"NAM=a"};
  for (int merge = 0; merge < 2; ++merge) ApplyEvents(rules, actions, station);
  EXPECT_EQ(actions.Calls(), (std::vector<std::string>{"flash", "notified flash a"}));
}

// Recordings started in this merge count towards the limit before their work has begun.
TEST_F(ApplyEventsTest, RecordingsNotYetBegunCountTowardsTheLimit) {
  TStationTable table;
  for (int i = 9; i >= 0; --i) {
    auto record = std::make_unique<TLadioClass>();
    record->Fields = {"NAM=r" + std::to_string(i), "SRV=s", "PRT=1", "MNT=/" + std::to_string(i)};
    table.InsertFront("r" + std::to_string(i), std::move(record));
  }
  RecordingActions actions(table);
  actions.starts_unbegun = true;
  TEventList rules;
  rules.Assign({Record(Rule("r"), "")});
  std::lock_guard lock(table.Mutex());
  for (int i = 0; i < table.Count(); ++i) ApplyEvents(rules, actions, table.Record(i));
  EXPECT_EQ(actions.Calls().size(), 5u);
  EXPECT_EQ(table.CountRecording(), 5);
}

// The merge's cancel: once it holds, no further rule is tested or acted on.
TEST_F(ApplyEventsTest, ACancelLeavesEveryRuleUntested) {
  TStationTable table;
  RecordingActions actions(table);
  TEventList rules;
  rules.Assign({Record(Rule("a"), "/r1"), Record(Rule("a"), "/r2"), Balloon(Rule("a"))});
  TLadioClass station;
  station.Fields = {"NAM=a", "SRV=s", "PRT=1", "MNT=/a"};
  std::atomic<bool> cancel{false};
  ApplyEvents(rules, actions, station, &cancel);
  EXPECT_EQ(actions.Calls().size(), 3u);
  cancel.store(true);
  TLadioClass again;
  again.Fields = station.Fields;
  ApplyEvents(rules, actions, again, &cancel);
  EXPECT_EQ(actions.Calls().size(), 3u);  // no rule was tested
  EXPECT_FALSE(again.Notified);
}

TEST(CutAtCharBoundary, Cases) {
  const std::string a = Utf8ToCp932("あ");  // two bytes
  struct Case {
    std::string text;
    std::size_t limit;
    std::string cut;
  };
  const Case cases[] = {
      {"", 63, ""},
      {std::string(63, 'x'), 63, std::string(63, 'x')},
      {std::string(64, 'x'), 63, std::string(63, 'x')},
      {std::string(62, 'x') + a, 63, std::string(62, 'x')},
      {std::string(61, 'x') + a + "y", 63, std::string(61, 'x') + a},
      {a + a + a, 5, a + a},
      {std::string(300, 'y'), 255, std::string(255, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(CutAtCharBoundary(c.text, c.limit), c.cut) << c.text.size();
}

// The rule step leaves the station's look: the last matching colouring rule's colours and
// "[Denied]" for any matching hiding rule, marked with the rules it was worked out for; a
// step cut short leaves it out of date.
TEST(ApplyEvents, TheStepLeavesTheStationsLook) {
  const auto colour = [](std::string substr, std::int32_t background, std::int32_t foreground) {
    TEventClass rule = Colour(Rule(std::move(substr)));
    rule.LineBGColor = background;
    rule.LineFGColor = foreground;
    return rule;
  };
  TEventClass hide = Rule("ja");
  hide.LineDisable = true;
  struct Case {
    const char* name;
    std::vector<TEventClass> rules;
    TRuleLook look;  // RulesChange aside
  };
  const Case cases[] = {
      {"no rule matches", {colour("rock", 1, 2)}, {}},
      {"the last colouring rule wins", {colour("jazz", 1, 2), Rule("jazz"), colour("jaz", 3, 4)},
       {0, true, 3, 4, false}},
      {"a hiding rule with colours", {colour("jazz", 1, 2), hide}, {0, true, 1, 2, true}},
  };
  TStationTable table;
  RecordingActions actions(table);
  for (const Case& c : cases) {
    TEventList rules;
    rules.Assign(c.rules);
    TLadioClass station;
    station.Fields = {"NAM=jazz"};
    ApplyEvents(rules, actions, station);
    TRuleLook expected = c.look;
    expected.RulesChange = rules.ChangeCount();
    EXPECT_EQ(station.Look, expected) << c.name;
    EXPECT_EQ(station.Look, RuleLookFor(rules, station.Fields, [](const std::string&) {})) << c.name;
  }
  TEventList rules;
  rules.Assign({colour("jazz", 1, 2)});
  TLadioClass station;
  station.Fields = {"NAM=jazz"};
  const std::atomic<bool> cancel{true};
  ApplyEvents(rules, actions, station, &cancel);
  EXPECT_EQ(station.Look.RulesChange, 0u);
}

TEST(ApplyEvents, BalloonTextsAreCutAtACharacterBoundary) {
  TStationTable table;
  RecordingActions actions(table);
  TEventList rules;
  rules.Assign({Balloon(Rule("x"))});
  TLadioClass station;
  const std::string title = std::string(62, 'x') + Utf8ToCp932("あ");
  station.Fields = {"NAM=" + title, "GNL=" + std::string(254, 'g') + Utf8ToCp932("い")};
  std::string path;
  ApplyEvents(rules, actions, station);
  EXPECT_EQ(actions.Calls(),
            std::vector<std::string>{"balloon " + std::string(62, 'x') + "|" + std::string(254, 'g')});
}

}  // namespace
}  // namespace tavimo
