// SPDX-License-Identifier: GPL-3.0-or-later
// Sort orders: numbers and start times as the list reads them, every column's comparison,
// direction, and the stable sort over the table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "station_fixture.h"
#include "stationlist/compare_stations.h"
#include "stationlist/station_values.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using ::testing::ElementsAre;
using testing::FillTable;
using testing::Names;

TEST(IntegerValueTest, WholeDecimalNumbersElseZero) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"12", 12},      {"9", 9},          {"-3", -3},   {"+7", 7},
               {"", 0},         {"abc", 0},        {"12a", 0},   {" 12", 0},
               {"1.5", 0},      {"-", 0},          {"+-1", 0},   {"2147483647", 2147483647},
               {"2147483648", 0}, {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(IntegerValue(c.text), c.value) << c.text;
}

TEST(StartTimeTest, TwentyPlusTheTwoDigitYear) {
  using namespace std::chrono;
  EXPECT_EQ(StartTime("26/12/24 01:00:00"), sys_days(2026y / 12 / 24) + 1h);
  EXPECT_EQ(StartTime("26-12-24 01:00:30"), sys_days(2026y / 12 / 24) + 1h + 30s);
  EXPECT_EQ(StartTime("26/12/24 01:00"), sys_days(2026y / 12 / 24) + 1h);
  for (const char* bad : {"", "yesterday", "26/13/24 01:00:00", "26/02/30 01:00:00",
                          "26/12/24 24:00:00", "26/12/24", "26/12-24 01:00:00",
                          "26/12/24 01:00:00 extra", "2026/12/24 01:00:00"})
    EXPECT_FALSE(StartTime(bad).has_value()) << bad;
}

class CompareStationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillTable(table, {{"bbb", {"NAM=abc", "CLN=12", "TIMS=26/12/24 06:30:00", "PRT=8000"}},
                      {"AAA", {"NAM=ABC", "CLN=9", "TIMS=26/12/23 22:15:30", "PRT=80"}},
                      {"ccc", {"NAM=xyz", "CLN=", "TIMS=not a time", "PRT=x"}}});
  }
  int Compare(int i, int j, int column, int direction = 1) {
    return CompareStations(table, i, j, column, direction);
  }
  TStationTable table;
};

TEST_F(CompareStationsTest, EachKindOfColumn) {
  EXPECT_EQ(Compare(0, 1, 0), -1);   // ListIndex
  EXPECT_EQ(Compare(0, 1, 1), 0);    // abc and ABC: letter case ignored
  EXPECT_EQ(Compare(0, 2, 1), -1);
  EXPECT_EQ(Compare(0, 1, 4), 1);    // 12 after 9: numbers, not texts
  EXPECT_EQ(Compare(2, 1, 4), -1);   // an empty CLN counts as 0
  EXPECT_EQ(Compare(0, 1, 7), 1);    // started later
  EXPECT_EQ(Compare(2, 0, 7), 0);    // an unreadable start time compares equal
  EXPECT_EQ(Compare(0, 2, 7), 0);
  EXPECT_EQ(Compare(2, 1, 9), -1);   // "x" is 0
  EXPECT_EQ(Compare(0, 1, 17), 1);   // keys bbb and AAA, as texts
}

TEST_F(CompareStationsTest, DirectionAndUnknownColumns) {
  EXPECT_EQ(Compare(0, 1, 4, -1), -1);
  EXPECT_EQ(Compare(1, 0, 0, -1), -1);
  EXPECT_EQ(Compare(0, 1, 18), 0);
  EXPECT_EQ(Compare(0, 1, -1), 0);
  EXPECT_EQ(Compare(0, 2, 2), 0);  // both GNL missing: two empty texts
}

TEST_F(CompareStationsTest, SortsTheTableByColumnAndDirection) {
  SortStations(table, 4, 1);
  EXPECT_THAT(Names(table), ElementsAre("xyz", "ABC", "abc"));
  SortStations(table, 4, -1);
  EXPECT_THAT(Names(table), ElementsAre("abc", "ABC", "xyz"));
  SortStations(table, 0, 1);  // back to the merge order
  EXPECT_THAT(Names(table), ElementsAre("abc", "ABC", "xyz"));
  SortStations(table, 0, -1);
  EXPECT_THAT(Names(table), ElementsAre("xyz", "ABC", "abc"));
}

TEST(SortStationsTest, JapaneseTextsInLocaleOrderAndSmallTables) {
  TStationTable table;
  SortStations(table, 1, 1);
  EXPECT_EQ(table.Count(), 0);
  FillTable(table, {{"k1", {"NAM=only"}}});
  SortStations(table, 1, -1);
  EXPECT_THAT(Names(table), ElementsAre("only"));

  TStationTable japanese;
  FillTable(japanese, {{"a", {"NAM=" + Utf8ToCp932("さくら")}},
                       {"b", {"NAM=" + Utf8ToCp932("あさひ")}},
                       {"c", {"NAM=" + Utf8ToCp932("かえで")}}});
  SortStations(japanese, 1, 1);
  std::vector<std::string> names;
  for (const std::string& name : Names(japanese)) names.push_back(Cp932ToUtf8(name));
  EXPECT_THAT(names, ElementsAre("あさひ", "かえで", "さくら"));
}

// Equal entries keep the order they had, in either direction, sort after sort (the list's
// quicksort left them as "d", "e", "c", "a", "b" and moved them again at every refresh).
TEST(SortStationsTest, EqualEntriesKeepTheirOrder) {
  TStationTable table;
  std::vector<testing::StationSpec> stations;
  for (const char* name : {"a", "b", "c", "d", "e"})
    stations.push_back({name, {std::string("NAM=") + name, "CLN=1"}});
  stations.push_back({"f", {"NAM=f", "CLN=0"}});
  FillTable(table, stations);
  SortStations(table, 4, 1);
  EXPECT_THAT(Names(table), ElementsAre("f", "a", "b", "c", "d", "e"));
  SortStations(table, 4, 1);
  EXPECT_THAT(Names(table), ElementsAre("f", "a", "b", "c", "d", "e"));
  SortStations(table, 4, -1);
  EXPECT_THAT(Names(table), ElementsAre("a", "b", "c", "d", "e", "f"));
}

}  // namespace
}  // namespace tavimo
