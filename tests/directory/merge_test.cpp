// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of a downloaded headline into the station table, driven on the test's own
// thread: order of stations, replaced fields, removal, renumbering, the synchronized steps
// and failures inside the merge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "directory/get_list_thread.h"
#include "directory/station_key.h"
#include "headline_builder.h"
#include "test_list_window.h"

namespace tavimo {
namespace {

using testing::Headline;
using testing::Named;
using ::testing::ElementsAre;

// Stands in for the stream recorder, which is not part of the directory.
class FakeRecorder : public TStationRecorder {
 public:
  bool Running() const override { return running; }
  void RequestStop() override { ++stop_requests; }
  std::atomic<bool> running{true};
  std::atomic<int> stop_requests{0};
};

class MergeTest : public ::testing::Test {
 protected:
  bool Merge(const std::string& body) {
    TGetListThread thread(window, rules, table);
    merging = &thread;
    const bool merged = thread.Merge(body);
    merging = nullptr;
    return merged;
  }
  TGetListThread* merging = nullptr;  // the thread of the running Merge
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.emplace_back(table.Record(i).FieldValue("NAM"));
    return names;
  }
  std::vector<int> ListIndexes() {
    std::vector<int> indexes;
    for (int i = 0; i < table.Count(); ++i) indexes.push_back(table.Record(i).ListIndex);
    return indexes;
  }
  TStationTable table;
  testing::TestListWindow window{table};
  testing::TestRules rules;
};

TEST_F(MergeTest, FirstMergePutsStationsInReverseHeadlineOrder) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b"), Named("c")})));
  EXPECT_THAT(Names(), ElementsAre("c", "b", "a"));
  EXPECT_THAT(ListIndexes(), ElementsAre(0, 1, 2));
  EXPECT_EQ(table.Key(0), StationKey("c.example.jp", "8000", "/c"));
  EXPECT_EQ(window.row_count, 3);
  EXPECT_THAT(rules.Applied(), ElementsAre("a", "b", "c"));
  EXPECT_THAT(window.Steps(),
              ElementsAre("HideRows", "RestoreRows", "SortList", "ReselectStation", "ShowLastUpdate"));
}

TEST_F(MergeTest, NewStationsGoInFrontAndListedOnesGetTheirNewFields) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));  // table: b a
  TLadioClass* const a = &table.Record(1);
  auto a2 = Named("a");
  a2.name = "a2";
  a2.more = {{"CLN", "7"}};
  ASSERT_TRUE(Merge(Headline({Named("x"), a2, Named("b"), Named("y")})));
  EXPECT_THAT(Names(), ElementsAre("y", "x", "b", "a2"));
  EXPECT_THAT(ListIndexes(), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(&table.Record(3), a);  // the same record, fields replaced whole
  EXPECT_THAT(a->Fields, ElementsAre("NAM=a2", "SRV=a.example.jp", "PRT=8000", "MNT=/a", "CLN=7"));
}

TEST_F(MergeTest, GoneStationsAreRemovedAndTheirRecordingsAskedToStop) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b"), Named("c")})));  // c b a
  auto recorder = std::make_shared<FakeRecorder>();
  table.Record(1).SetRecorder(recorder);  // b records
  const TLadioClass* const b = &table.Record(1);
  const TLadioClass* const c = &table.Record(0);

  ASSERT_TRUE(Merge(Headline({Named("a")})));
  EXPECT_THAT(Names(), ElementsAre("a"));
  EXPECT_THAT(ListIndexes(), ElementsAre(0));
  EXPECT_EQ(recorder->stop_requests, 1);
  EXPECT_THAT(window.forgotten, ElementsAre(c, b));  // snapshot order
  EXPECT_EQ(table.IndexOf(StationKey("b.example.jp", "8000", "/b")), -1);
  EXPECT_THAT(window.Steps(),
              ElementsAre("HideRows", "RestoreRows", "SortList", "ReselectStation", "ShowLastUpdate",
                          "HideRows", "ForgetSelection", "RestoreRows",
                          "SortList", "ReselectStation", "ShowLastUpdate"));
}

TEST_F(MergeTest, StationListedTwiceIsOneStationWithTheLaterFields) {
  auto again = Named("a");
  again.name = "a-later";
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b"), again})));
  EXPECT_THAT(Names(), ElementsAre("b", "a-later"));
  EXPECT_THAT(rules.Applied(), ElementsAre("a", "b", "a-later"));
  // Listed twice again in the next headline: still one station, nothing removed.
  ASSERT_TRUE(Merge(Headline({again, Named("a"), Named("b")})));
  EXPECT_THAT(Names(), ElementsAre("b", "a"));
  EXPECT_TRUE(window.forgotten.empty());
}

TEST_F(MergeTest, SelectedStationRemovedIsForgotten) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));  // b a
  window.Select(0);
  window.tool_play_down = true;
  ASSERT_EQ(window.detail_name, "b");

  ASSERT_TRUE(Merge(Headline({Named("a")})));
  EXPECT_EQ(window.selected_station, nullptr);
  EXPECT_EQ(window.selected_key, "");
  EXPECT_EQ(window.selected_row, -1);
  EXPECT_FALSE(window.tool_play_down);
  EXPECT_EQ(window.detail_name, "b");  // the panel keeps the old texts
}

TEST_F(MergeTest, SelectedStationKeptIsSelectedAgainAtItsNewRow) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));  // b a
  window.Select(1);                                        // a
  auto a2 = Named("a");
  a2.name = "a2";
  ASSERT_TRUE(Merge(Headline({Named("n"), a2, Named("b")})));  // n b a2
  EXPECT_EQ(window.selected_row, 2);
  EXPECT_EQ(window.detail_name, "a2");
  EXPECT_EQ(window.selected_station, &table.Record(2));
}

TEST_F(MergeTest, SortRunsAfterRenumbering) {
  window.sort = [this](int i, int j) {  // by name, descending
    return -table.Record(i).FieldValue("NAM").compare(table.Record(j).FieldValue("NAM"));
  };
  ASSERT_TRUE(Merge(Headline({Named("b"), Named("c"), Named("a")})));
  EXPECT_THAT(Names(), ElementsAre("c", "b", "a"));
  EXPECT_THAT(ListIndexes(), ElementsAre(1, 2, 0));  // the merge order: a c b
}

TEST_F(MergeTest, EmptyBodyRemovesEveryStationAndShowsTheUpdate) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));
  ASSERT_TRUE(Merge(""));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(window.row_count, 0);
  EXPECT_EQ(window.last_update_count, 2);
}

TEST_F(MergeTest, LinesWithoutServerPortAndMountShareTheKeyOfAColon) {
  // Four LF in a row make an empty line between two stations.
  ASSERT_TRUE(Merge("NAM=x\n\n\n\nNAM=y\n\n"));
  ASSERT_EQ(table.Count(), 1);  // all three lines have the key of ":"
  EXPECT_EQ(table.Key(0), "853ae90f0351324bd73ea615e6487517");
  EXPECT_THAT(table.Record(0).Fields, ElementsAre("NAM=y"));
  EXPECT_EQ(rules.Applied().size(), 3u);
}

TEST_F(MergeTest, NulAndLoneCrInAFieldLoseNoStationAndMakeNoneUp) {
  using namespace std::string_literals;
  const auto block = [](const std::string& name, const std::string& extra = "") {
    return "NAM=" + name + "\nSRV=" + name + "\nPRT=1\nMNT=/" + name + "\n" + extra + "\n";
  };
  const struct {
    std::string body;
    std::vector<std::vector<std::string>> stations;  // their Fields, in headline order
  } cases[] = {
      {block("a\0b"s) + block("c"),
       {{"NAM=ab", "SRV=ab", "PRT=1", "MNT=/ab"}, {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
      {block("a", "\0\n"s) + block("c"),
       {{"NAM=a", "SRV=a", "PRT=1", "MNT=/a", ""}, {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
      {block("a", "DJ=\x82\0\n"s) + block("c"),
       {{"NAM=a", "SRV=a", "PRT=1", "MNT=/a", "DJ="}, {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
      {"\0"s + block("a") + "\0"s + block("c") + "\0"s,
       {{"NAM=a", "SRV=a", "PRT=1", "MNT=/a"}, {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
      {block("a\rb") + block("c"),
       {{"NAM=a\rb", "SRV=a\rb", "PRT=1", "MNT=/a\rb"}, {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
      {block("a", "SONG=x\ry\r\n") + block("c"),
       {{"NAM=a", "SRV=a", "PRT=1", "MNT=/a", "SONG=x\ry\r"},
        {"NAM=c", "SRV=c", "PRT=1", "MNT=/c"}}},
  };
  for (const auto& c : cases) {
    TStationTable fresh;
    testing::TestListWindow fresh_window{fresh};
    TGetListThread thread(fresh_window, rules, fresh);
    ASSERT_TRUE(thread.Merge(c.body));
    std::vector<std::vector<std::string>> stations;
    for (int i = fresh.Count() - 1; i >= 0; --i) stations.push_back(fresh.Record(i).Fields);
    EXPECT_EQ(stations, c.stations) << ::testing::PrintToString(c.body);
  }
}

TEST_F(MergeTest, FailureInsideTheMergeRestoresRowsAndSkipsTheRest) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));
  rules.fail_apply_at = 3;  // the second station of the next headline
  ASSERT_FALSE(Merge(Headline({Named("n"), Named("a"), Named("c")})));
  // n was added and a stays; b was not removed, because the merge never got that far.
  EXPECT_THAT(Names(), ElementsAre("n", "b", "a"));
  EXPECT_EQ(window.row_count, 3);
  EXPECT_EQ(window.last_update_count, 1);
  const std::vector<std::string> steps = window.Steps();
  EXPECT_THAT(std::vector<std::string>(steps.begin() + 5, steps.end()),
              ElementsAre("HideRows", "RestoreRows"));
}

TEST_F(MergeTest, FailureInForgetSelectionKeepsTheStationsTheListMayStillReferTo) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b"), Named("c")})));  // c b a
  window.Select(1);                                                    // b
  window.fail_forget_at = 0;
  ASSERT_FALSE(Merge(Headline({Named("a")})));
  EXPECT_THAT(Names(), ElementsAre("c", "b", "a"));  // nothing freed under the list
  EXPECT_EQ(window.row_count, 3);
  EXPECT_EQ(window.last_update_count, 1);
  EXPECT_EQ(window.selected_station, &table.Record(1));
  // The next merge removes them.
  ASSERT_TRUE(Merge(Headline({Named("a")})));
  EXPECT_THAT(Names(), ElementsAre("a"));
  EXPECT_EQ(window.selected_station, nullptr);
  EXPECT_EQ(window.forgotten.size(), 2u);
}

// A terminate seen during the rule step: the merge goes on to its end, so the table is
// whole, but no later station reaches the rules.
TEST_F(MergeTest, TerminateDuringTheRuleStepLeavesTheRestOfTheStationsWithoutRules) {
  ASSERT_TRUE(Merge(Headline({Named("a"), Named("b")})));  // b a
  int calls = 0;
  rules.on_apply = [&](const std::atomic<bool>&) {
    if (++calls == 2) merging->Terminate();  // during the rule step of the second line
  };
  ASSERT_TRUE(Merge(Headline({Named("n"), Named("m"), Named("a"), Named("c")})));
  EXPECT_THAT(rules.Applied(), ElementsAre("a", "b", "n", "m"));
  EXPECT_THAT(Names(), ElementsAre("c", "m", "n", "a"));  // b went
  EXPECT_THAT(ListIndexes(), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(window.last_update_count, 2);
}

// The worker thread in a slow rule step (one that runs until it is told to stop): a
// Terminate from the user-interface thread ends the work soon, without the rules of the
// other stations.
TEST_F(MergeTest, TerminateEndsASlowRuleStepOnTheWorker) {
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < 100; ++i) stations.push_back(Named("s" + std::to_string(i)));
  const std::string body = Headline(stations);
  std::atomic<bool> in_rules{false};
  rules.on_apply = [&](const std::atomic<bool>& stop) {
    in_rules.store(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stop.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  };
  std::atomic<bool> finished{false};
  TGetListThread thread(window, rules, table);
  thread.Start([&] { return body; }, [&] { finished.store(true); });
  ASSERT_TRUE(window.PumpUntil([&] { return in_rules.load(); }, std::chrono::seconds(20)));
  thread.Terminate();
  ASSERT_TRUE(window.PumpUntil([&] { return finished.load(); }, std::chrono::seconds(20)));
  EXPECT_EQ(rules.Applied().size(), 1u);
  EXPECT_EQ(table.Count(), 100);
}

}  // namespace
}  // namespace tavimo
