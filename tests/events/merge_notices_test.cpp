// SPDX-License-Identifier: GPL-3.0-or-later
// The notices of a merge: a few balloons, then one that counts the rest; one flash, the first
// sound. And through a real merge of 10 000 matching stations: the merge's end hands over
// four balloons, every station still counts as notified, and the next merge has none; a merge
// that fails hands over what it gathered before the failure.
#include "events/merge_notices.h"

#include <gtest/gtest.h>

#include "directory/get_list_thread.h"
#include "directory/headline_builder.h"
#include "events/recording_actions.h"
#include "events/rules_window.h"

namespace tavimo {
namespace {

using Balloon = TMergeNotices::Balloon;

std::vector<Balloon> Numbered(int from, int to) {
  std::vector<Balloon> balloons;
  for (int i = from; i <= to; ++i)
    balloons.push_back({"s" + std::to_string(i), "g" + std::to_string(i)});
  return balloons;
}
std::vector<Balloon> Plus(std::vector<Balloon> balloons, Balloon more) {
  balloons.push_back(std::move(more));
  return balloons;
}

TEST(MergeNotices, Gathering) {
  struct Case {
    const char* name;
    int balloons, flashes;
    std::vector<std::string> sounds;
    std::vector<Balloon> shown;
    bool flash;
    std::optional<std::string> sound;
  };
  const std::vector<Case> cases = {
      {"nothing", 0, 0, {}, {}, false, std::nullopt},
      {"one", 1, 0, {}, Numbered(1, 1), false, std::nullopt},
      {"as many as are shown", 3, 0, {}, Numbered(1, 3), false, std::nullopt},
      {"one more", 4, 0, {}, Plus(Numbered(1, 3), {"Tavimo", "…ほか 1 件"}), false, std::nullopt},
      {"a flood", 100000, 100000, {"/a.wav", "/b.wav"},
       Plus(Numbered(1, 3), {"Tavimo", "…ほか 99997 件"}), true, "/a.wav"},
      {"flash and sound alone", 0, 2, {"/b.wav", "/a.wav"}, {}, true, "/b.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMergeNotices notices;
    for (int i = 1; i <= c.balloons; ++i)
      notices.AddBalloon("s" + std::to_string(i), "g" + std::to_string(i));
    for (int i = 0; i < c.flashes; ++i) notices.AddFlash();
    for (const std::string& sound : c.sounds) notices.AddSound(sound);
    EXPECT_EQ(notices.Balloons(), c.shown);
    EXPECT_EQ(notices.Flash(), c.flash);
    EXPECT_EQ(notices.Sound(), c.sound);
    EXPECT_EQ(notices.Empty(), c.shown.empty() && !c.flash && !c.sound);
  }
}

// The rule step's notifications gathered as the program gathers them, handed over at the end.
class GatheringActions : public testing::RecordingActions {
 public:
  using RecordingActions::RecordingActions;
  void ShowBalloon(std::string title, std::string text) override {
    gathered.AddBalloon(std::move(title), std::move(text));
  }
  void FlashTaskBar() override { gathered.AddFlash(); }
  void PlaySound(std::string path) override { gathered.AddSound(std::move(path)); }
  TMergeNotices gathered;
  std::vector<TMergeNotices> handed_over;
};

// A balloon rule for every station whose name holds "on air".
TEventClass OnAirBalloonRule(bool flash) {
  TEventClass rule;
  rule.From = "NAM";
  rule.Substr = "on air";
  rule.ShowBalloon = true;
  rule.TaskBarFlash = flash;
  return rule;
}

TEST(MergeNotices, AMergeOfTenThousandMatchesHandsOverFourBalloonsAtItsEnd) {
  constexpr int kStations = 10000;
  TStationTable table;
  GatheringActions actions(table);
  TEventList rules;
  rules.Assign({OnAirBalloonRule(/*flash=*/true)});
  testing::RulesWindow window(rules, actions);
  window.on_end_merge = [&] {
    actions.handed_over.push_back(std::exchange(actions.gathered, TMergeNotices()));
  };
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < kStations; ++i) {
    testing::StationLines station = testing::Named("on air " + std::to_string(i));
    station.more = {{"GNL", "g" + std::to_string(i)}};
    stations.push_back(station);
  }
  const std::string headline = testing::Headline(stations);

  for (int merge = 0; merge < 2; ++merge) {
    TGetListThread thread(window, window, table);
    ASSERT_TRUE(thread.Merge(headline));
  }
  ASSERT_EQ(window.merges_ended, 2);
  ASSERT_EQ(actions.handed_over.size(), 2u);
  EXPECT_EQ(actions.handed_over[0].Balloons(),
            (std::vector<Balloon>{{"on air 0", "g0"}, {"on air 1", "g1"}, {"on air 2", "g2"},
                                  {"Tavimo", "…ほか 9997 件"}}));
  EXPECT_TRUE(actions.handed_over[0].Flash());
  EXPECT_TRUE(actions.handed_over[1].Empty());  // every station was notified by the first
  std::lock_guard lock(table.Mutex());
  ASSERT_EQ(table.Count(), kStations);
  for (int i = 0; i < table.Count(); ++i) ASSERT_TRUE(table.Record(i).Notified) << i;
}

TEST(MergeNotices, AFailedMergeStillHandsOverTheNoticesOfTheStationsItNotified) {
  TStationTable table;
  GatheringActions actions(table);
  TEventList rules;
  rules.Assign({OnAirBalloonRule(/*flash=*/false)});
  testing::RulesWindow window(rules, actions);
  window.fail_apply_at = 2;
  window.on_end_merge = [&] {
    actions.handed_over.push_back(std::exchange(actions.gathered, TMergeNotices()));
  };
  TGetListThread thread(window, window, table);
  EXPECT_FALSE(thread.Merge(testing::Headline(
      {testing::Named("on air a"), testing::Named("on air b"), testing::Named("on air c")})));
  ASSERT_EQ(window.merges_ended, 1);
  ASSERT_EQ(actions.handed_over.size(), 1u);
  EXPECT_EQ(actions.handed_over[0].Balloons(),
            (std::vector<Balloon>{{"on air a", ""}, {"on air b", ""}}));
}

}  // namespace
}  // namespace tavimo
