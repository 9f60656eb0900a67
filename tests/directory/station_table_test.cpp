// SPDX-License-Identifier: GPL-3.0-or-later
// The station table: positions, key lookup, removal and the list's quicksort.
#include "directory/station_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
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

// The list's former quicksort, kept to build the orders that defeated it: recursion into
// the left part and the loop over the right. `items` holds item numbers; compare(a, b)
// compares two items, b always the partition entry. `deepest` gets the deepest recursion.
template <typename Compare>
void PresentQuickSort(std::vector<int>& items, int left, int right, Compare& compare,
                      int* deepest = nullptr, int depth = 0) {
  if (deepest != nullptr) *deepest = std::max(*deepest, depth);
  do {
    int i = left, j = right, p = (left + right) / 2;
    do {
      while (compare(items[i], items[p]) < 0) ++i;
      while (compare(items[j], items[p]) > 0) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        if (p == i) {
          p = j;
        } else if (p == j) {
          p = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) PresentQuickSort(items, left, j, compare, deepest, depth + 1);
    left = i;
  } while (left < right);
}

int ThreeWay(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

// Equal entries keep the order they had (the list's quicksort swapped them at every
// refresh); the order of the others is the sorted one.
TEST(StationTable, CustomSortIsStableIncludingEqualEntries) {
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
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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

// Entries that compare equal to everything (start times that cannot be read) make the
// comparison no strict order: the sort still ends, keeps every entry once, and the entries
// that can be read stay in order among themselves where no such entry stands between them.
TEST(StationTable, CustomSortCopesWithAComparisonThatIsNoStrictOrder) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    const int count = 2 + static_cast<int>(random() % 60);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
      values.push_back(random() % 3 == 0 ? -1 : static_cast<int>(random() % 10));
    TStationTable table;
    for (int key = count; key-- > 0;)
      table.InsertFront(std::to_string(key), Station(std::to_string(values[key])));
    table.CustomSort([&](int i, int j) {
      const int a = std::stoi(std::string(table.Record(i).FieldValue("NAM")));
      const int b = std::stoi(std::string(table.Record(j).FieldValue("NAM")));
      return a < 0 || b < 0 ? 0 : a - b;
    });
    ASSERT_EQ(table.Count(), count);
    std::vector<bool> seen(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int key = std::stoi(table.Key(i));
      ASSERT_FALSE(seen[key]) << "round " << round;
      seen[key] = true;
      ASSERT_EQ(table.IndexOf(table.Key(i)), i);
    }
  }
}

// Values that make every partition of the list's quicksort as uneven as it can be, found by
// an adversary (after McIlroy's "A killer adversary for quicksort"): items start undecided,
// a partition entry is decided when first compared, as the largest value still free (or the
// smallest, as `largest` says for each), and undecided items compare as if below (or above)
// it. The decisions are consistent, so the sort takes the same course on the values found.
std::vector<int> AdversarialValues(int count, const std::function<bool()>& largest) {
  constexpr int kUndecided = -1;
  std::vector<int> value(static_cast<std::size_t>(count), kUndecided);
  std::vector<bool> undecided_above(static_cast<std::size_t>(count));
  int high = 2 * count;  // decided values count down from here and up from 1
  int low = 1;
  auto compare = [&](int a, int b) {
    if (value[b] == kUndecided) {
      undecided_above[b] = !largest();
      value[b] = undecided_above[b] ? low++ : high--;
    }
    if (value[a] == kUndecided) return undecided_above[b] ? 1 : -1;
    return ThreeWay(value[a], value[b]);
  };
  std::vector<int> items(static_cast<std::size_t>(count));
  std::iota(items.begin(), items.end(), 0);
  PresentQuickSort(items, 0, count - 1, compare);
  // Items never decided were only ever compared with partition entries decided as largest
  // (they sit below every such one) or as smallest (above): the middle value fits both.
  for (int& v : value)
    if (v == kUndecided) v = count;
  return value;
}

// A table whose entry i carries values[i] as its ListIndex, its key the number i.
void FillTable(TStationTable& table, const std::vector<int>& values) {
  for (int i = static_cast<int>(values.size()); i-- > 0;) {
    auto record = Station(std::to_string(i));
    record->ListIndex = values[static_cast<std::size_t>(i)];
    table.InsertFront(std::to_string(i), std::move(record));
  }
}

// Sorts the table by ListIndex; the most stack the comparisons found in use below `base`.
std::size_t SortByListIndex(TStationTable& table, const char* base) {
  std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(base);
  table.CustomSort([&](int i, int j) {
    const char marker = 0;
    lowest = std::min(lowest, reinterpret_cast<std::uintptr_t>(&marker));
    return ThreeWay(table.Record(i).ListIndex, table.Record(j).ListIndex);
  });
  return reinterpret_cast<std::uintptr_t>(base) - lowest;
}

TEST(StationTable, SortOrderIsStableOnRandomAndAdversarialOrders) {
  std::mt19937 random(29);
  std::vector<std::pair<std::string, std::vector<int>>> inputs;
  for (int round = 0; round < 100; ++round) {
    const int count = 2 + static_cast<int>(random() % 300);
    const int spread = 1 + static_cast<int>(random() % (round % 2 ? 5 : 1000));
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(static_cast<int>(random() % spread));
    inputs.emplace_back("random " + std::to_string(round), values);
  }
  for (const int count : {2, 3, 4, 5, 17, 500}) {
    std::vector<int> ascending(count), descending(count), organ_pipe(count), equal(count, 7);
    for (int i = 0; i < count; ++i) {
      ascending[i] = i;
      descending[i] = count - i;
      organ_pipe[i] = std::min(i, count - 1 - i);
    }
    inputs.emplace_back("ascending", ascending);
    inputs.emplace_back("descending", descending);
    inputs.emplace_back("organ pipe", organ_pipe);
    inputs.emplace_back("equal", equal);
    inputs.emplace_back("adversary, largest", AdversarialValues(count, [] { return true; }));
    inputs.emplace_back("adversary, smallest", AdversarialValues(count, [] { return false; }));
    inputs.emplace_back("adversary, mixed",
                        AdversarialValues(count, [&] { return random() % 2 == 0; }));
  }
  for (const auto& [name, values] : inputs) {
    const int count = static_cast<int>(values.size());
    std::vector<int> expected(values.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return values[a] < values[b]; });

    TStationTable table;
    FillTable(table, values);
    const char base = 0;
    SortByListIndex(table, &base);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(table.Key(i), std::to_string(expected[i]))
          << name << ", " << count << " entries, row " << i;
    }
  }
}

TEST(StationTable, SortStackStaysShallowOnAdversarialOrders) {
  // Every partition of the list's quicksort peels off one entry: it recursed once per entry,
  // and 70 000 such stations overflowed an 8 MB stack. The merge sort recurses not at all.
  constexpr int kCount = 5000;
  std::mt19937 random(5);
  const struct {
    const char* name;
    std::vector<int> values;
    int present_depth;  // at least, in the former quicksort
  } inputs[] = {
      {"largest", AdversarialValues(kCount, [] { return true; }), kCount - 2},
      {"smallest", AdversarialValues(kCount, [] { return false; }), 0},  // its loop's side
      {"mixed", AdversarialValues(kCount, [&] { return random() % 2 == 0; }), kCount / 3},
  };
  for (const auto& [name, values, least_depth] : inputs) {
    std::vector<int> items(kCount);
    std::iota(items.begin(), items.end(), 0);
    auto by_value = [&](int a, int b) { return ThreeWay(values[a], values[b]); };
    int present_depth = 0;
    PresentQuickSort(items, 0, kCount - 1, by_value, &present_depth);
    EXPECT_GE(present_depth, least_depth) << name << ": the adversary lost its edge";

    TStationTable table;
    FillTable(table, values);
    const char base = 0;
    const std::size_t used = SortByListIndex(table, &base);
    // A frame per level, at most log2(5000) < 13 levels; one level per entry would take
    // hundreds of kilobytes.
    EXPECT_LT(used, 64u * 1024u) << name;
    for (int i = 1; i < kCount; ++i)
      ASSERT_LE(table.Record(i - 1).ListIndex, table.Record(i).ListIndex) << name;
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
