// The station table: positions, key lookup, removal and the list's quicksort.
#include "directory/station_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "text/collation.h"

namespace tavimo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::unique_ptr<TLadioClass> Station(const std::string& name) {
  auto record = std::make_unique<TLadioClass>();
  record->Fields = {"NAM=" + name};
  return record;
}

std::vector<std::string> Keys(const TStationTable& table) {
  std::vector<std::string> keys;
  for (int i = 0; i < table.Count(); ++i) keys.push_back(table.Key(i));
  return keys;
}

TEST(StationTable, EmptyTable) {
  TStationTable table;
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.IndexOf("x"), -1);
  EXPECT_EQ(table.CountRecording(), 0);
  EXPECT_THROW(table.Record(0), std::out_of_range);
}

TEST(StationTable, InsertAtFrontDeleteAndLookUpIgnoringCase) {
  TStationTable table;
  table.InsertFront("aa", Station("1"));
  table.InsertFront("bb", Station("2"));
  table.InsertFront("cc", Station("3"));
  EXPECT_THAT(Keys(table), ElementsAre("cc", "bb", "aa"));
  EXPECT_EQ(table.IndexOf("AA"), 2);
  EXPECT_EQ(table.IndexOf("Cc"), 0);
  EXPECT_EQ(table.Record(1).FieldValue("NAM"), "2");

  std::unique_ptr<TLadioClass> taken = table.Delete(1);
  EXPECT_EQ(taken->FieldValue("NAM"), "2");
  EXPECT_THAT(Keys(table), ElementsAre("cc", "aa"));
  EXPECT_EQ(table.IndexOf("bb"), -1);
  EXPECT_EQ(table.IndexOf("aa"), 1);

  table.InsertFront("dd", Station("4"));  // mixes the front part with the rest again
  EXPECT_THAT(Keys(table), ElementsAre("dd", "cc", "aa"));
  EXPECT_EQ(table.IndexOf("aa"), 2);
}

TEST(StationTable, RemoveTakesOutSeveralEntriesInOnePass) {
  TStationTable table;
  for (const char* key : {"a", "b", "c", "d", "e"}) table.InsertFront(key, Station(key));
  table.Remove({table.FindEntry("d"), table.FindEntry("a")});
  EXPECT_THAT(Keys(table), ElementsAre("e", "c", "b"));
  EXPECT_EQ(table.IndexOf("b"), 2);
  EXPECT_EQ(table.FindEntry("d"), nullptr);
}

TEST(StationTable, IndexOfAgreesWithALinearSearchUnderChurn) {
  std::mt19937 random(11);
  TStationTable table;
  std::vector<std::string> reference;  // keys in table order
  const auto linear = [&](const std::string& key) {
    for (std::size_t i = 0; i < reference.size(); ++i)
      if (EqualIgnoringCase(reference[i], key)) return static_cast<int>(i);
    return -1;
  };
  for (int step = 0; step < 3000; ++step) {
    std::string key = "k" + std::to_string(random() % 300);
    if (random() % 2) key[0] = 'K';
    if (linear(key) < 0 && random() % 3 != 0) {
      table.InsertFront(key, Station(key));
      reference.insert(reference.begin(), key);
    } else if (!reference.empty()) {
      const int position = static_cast<int>(random() % reference.size());
      if (random() % 2) {
        table.Delete(position);
      } else {
        table.Remove({table.FindEntry(reference[static_cast<std::size_t>(position)])});
      }
      reference.erase(reference.begin() + position);
    }
    const std::string probe = (random() % 2 ? "k" : "K") + std::to_string(random() % 300);
    ASSERT_EQ(table.IndexOf(probe), linear(probe)) << "step " << step;
  }
}

// The list's quicksort on a plain vector of (value, key), comparing values only, to check
// the table's result including the order it leaves equal entries in.
void ReferenceSort(std::vector<std::pair<int, int>>& v, int left, int right) {
  do {
    int i = left, j = right, p = (left + right) / 2;
    do {
      while (v[i].first < v[p].first) ++i;
      while (v[j].first > v[p].first) --j;
      if (i <= j) {
        std::swap(v[i], v[j]);
        if (p == i) {
          p = j;
        } else if (p == j) {
          p = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) ReferenceSort(v, left, j);
    left = i;
  } while (left < right);
}

TEST(StationTable, CustomSortIsTheListQuicksortIncludingEqualEntries) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const int count = 1 + static_cast<int>(random() % 40);
    TStationTable table;
    std::vector<std::pair<int, int>> reference;  // (value, key) in table order
    for (int key = 0; key < count; ++key) {
      const int value = static_cast<int>(random() % 5);  // many equal values
      table.InsertFront(std::to_string(key), Station(std::to_string(value)));
      reference.insert(reference.begin(), {value, key});
    }
    if (count >= 2) ReferenceSort(reference, 0, count - 1);
    table.CustomSort([&](int i, int j) {
      return std::stoi(std::string(table.Record(i).FieldValue("NAM"))) -
             std::stoi(std::string(table.Record(j).FieldValue("NAM")));
    });
    for (int i = 0; i < count; ++i) {
      const std::string key = std::to_string(reference[i].second);
      ASSERT_EQ(table.Key(i), key) << "round " << round << " row " << i;
      ASSERT_EQ(table.IndexOf(key), i);
    }
  }
}

TEST(StationTable, CountRecordingCountsRunningRecorders) {
  // Stands in for the stream recorder, which is not part of the directory.
  struct Recorder : TStationRecorder {
    explicit Recorder(bool running) : running(running) {}
    bool Running() const override { return running; }
    void RequestStop() override {}
    bool running;
  };
  TStationTable table;
  for (const char* key : {"a", "b", "c"}) table.InsertFront(key, Station(key));
  table.Record(0).SetRecorder(std::make_shared<Recorder>(true));
  table.Record(1).SetRecorder(std::make_shared<Recorder>(false));
  table.Record(2).SetRecorder(std::make_shared<Recorder>(true));
  EXPECT_EQ(table.CountRecording(), 2);
}

}  // namespace
}  // namespace tavimo
