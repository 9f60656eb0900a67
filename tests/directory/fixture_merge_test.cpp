// SPDX-License-Identifier: GPL-3.0-or-later
// The headline fixture files, in CP932, through the merge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "directory/get_list_thread.h"
#include "directory/station_key.h"
#include "fixtures/read_fixture.h"
#include "test_list_window.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using fixtures::ReadFixture;

class FixtureMergeTest : public ::testing::Test {
 protected:
  void Merge(const std::string& file) {
    TGetListThread thread(window, rules, table);
    ASSERT_TRUE(thread.Merge(ReadFixture(file)));
  }
  const TLadioClass* Find(const char* srv, const char* prt, const char* mnt) {
    const int i = table.IndexOf(StationKey(srv, prt, mnt));
    return i < 0 ? nullptr : &table.Record(i);
  }
  TStationTable table;
  testing::TestListWindow window{table};
  testing::TestRules rules;
};

TEST_F(FixtureMergeTest, JapaneseFieldsArriveByteForByte) {
  Merge("headline_normal.dat");
  ASSERT_EQ(table.Count(), 3);
  const TLadioClass* night = Find("st1.example.jp", "8000", "/live");
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->FieldValue("NAM"), Utf8ToCp932("深夜のソフトな音楽ラジオ"));
  EXPECT_EQ(night->FieldValue("SONG"), Utf8ToCp932("Autumn Leaves - 表参道トリオ"));
  EXPECT_EQ(night->Fields.size(), 17u);
  EXPECT_EQ(night->StreamURL(), "http://st1.example.jp:8000/live");
  EXPECT_EQ(StreamKind(Find("st3.example.jp", "8100", "/aac")->FieldValue("TYPE")),
            TStreamKind::AAC);
}

TEST_F(FixtureMergeTest, ValueEndingInALeadByteSplitsItsStationInTwo) {
  Merge("headline_lead_byte.dat");
  // The LF after NAM's lead byte ends the line: the fields after it make a station of
  // their own, without server, port or mount.
  ASSERT_EQ(table.Count(), 4);
  const TLadioClass* morning = Find("st2.example.jp", "8010", "/radio.ogg");
  ASSERT_NE(morning, nullptr);
  EXPECT_EQ(morning->Fields.back(), "NAM=" + Utf8ToCp932("朝のラジオ") + "\x82");
  const TLadioClass* rest = Find("", "", "");
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->Fields.front(), "GNL=" + Utf8ToCp932("トーク"));
  EXPECT_EQ(rest->FieldValue("DJ"), Utf8ToCp932("はなこ"));
}

TEST_F(FixtureMergeTest, StationListedTwiceKeepsTheLaterBlock) {
  Merge("headline_duplicate.dat");
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(Find("st1.example.jp", "8000", "/live")->FieldValue("SONG"), "Blue Bossa");
  EXPECT_EQ(rules.Applied().size(), 3u);
}

TEST_F(FixtureMergeTest, SingleLfAtTheEndGivesAnEmptyLastField) {
  Merge("headline_single_lf.dat");
  ASSERT_EQ(table.Count(), 2);
  const TLadioClass* morning = Find("st2.example.jp", "8010", "/radio.ogg");
  ASSERT_NE(morning, nullptr);
  EXPECT_EQ(morning->Fields.size(), 18u);
  EXPECT_EQ(morning->Fields.back(), "");
}

}  // namespace
}  // namespace tavimo
