// SPDX-License-Identifier: GPL-3.0-or-later
// The rule step across a restart: a broadcast (station key and TIMS) that the on-air history
// holds from an earlier run is marked notified without a notice; a new broadcast of the same
// station, or another station, is notified and its TIMS written to the history.
#include "app/notices/rule_actions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>

#include "directory/station_key.h"
#include "fixtures/child_process.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

std::unique_ptr<TLadioClass> Station(const std::string& mount, const std::string& tims) {
  auto station = std::make_unique<TLadioClass>();
  station->Fields = {"NAM=" + Utf8ToCp932("ジャズ " + mount), "GNL=jazz", "SRV=s", "PRT=1",
                     "MNT=/" + mount, "TIMS=" + tims};
  return station;
}

TEST(RuleActionsTest, ABroadcastNotifiedBeforeARestartIsNotNotifiedAgain) {
  fixtures::TemporaryFolder folder;
  TEventList rules;
  TEventClass rule;
  rule.EventName = "jazz";
  rule.From = "NAM";
  rule.Substr = Utf8ToCp932("ジャズ");
  rule.ShowBalloon = true;
  rules.Add(rule);
  TOnAirHistory history(folder.Path() + "/history.tsv");
  // What an earlier run wrote: /a's broadcast of 01:00 was notified.
  history.Add({{"2026-12-24 10:00:00", "jazz", "ジャズ a", "jazz", "", StationKey("s", "1", "/a"),
                "26/12/24 01:00:00"}});
  ASSERT_EQ(history.Write(), "");
  TStreamRecorder recorder(folder.Path() + "/Rec/");
  TDiskGuard disk_guard;
  TRuleActions actions(rules, recorder, history, disk_guard);
  actions.SetNotifiedBefore(NotifiedBroadcasts(history.Read()));

  const std::atomic<bool> stop{false};
  struct Case {
    const char* mount;
    const char* tims;
    bool notified_now;  // a new line in the history
  };
  const Case cases[] = {
      {"a", "26/12/24 01:00:00", false},  // the same broadcast
      {"a", "26/12/24 05:00:00", true},   // the station again, a new broadcast
      {"b", "26/12/24 01:00:00", true},   // another station at the same time
  };
  for (const Case& c : cases) {
    std::unique_ptr<TLadioClass> station = Station(c.mount, c.tims);
    actions.ApplyEvents(stop, *station);
    EXPECT_TRUE(station->Notified) << c.mount << " " << c.tims;
    const std::size_t before = history.Read().size();
    actions.EndMerge();
    QCoreApplication::processEvents();  // the history's write, posted to this thread
    ASSERT_EQ(history.Write(), "");
    const std::vector<TOnAirEntry> entries = history.Read();
    ASSERT_EQ(entries.size(), before + (c.notified_now ? 1 : 0)) << c.mount << " " << c.tims;
    if (c.notified_now) {
      EXPECT_EQ(entries.back().Key, StationKey("s", "1", std::string("/") + c.mount));
      EXPECT_EQ(entries.back().Tims, c.tims);
    }
  }
}

}  // namespace
}  // namespace tavimo
