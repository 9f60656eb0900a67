// SPDX-License-Identifier: GPL-3.0-or-later
// The station table: the ordered (key, record) list that the station list shows row by row,
// with a hash index so that key lookups and the merge cost constant time per station.
// Tested by tests/directory/station_table_test.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "directory/station.h"
#include "directory/station_index.h"

namespace tavimo {

// One (key, record) pair. The merge marks the entries that a headline lists.
struct TStationEntry {
  std::string Key;
  std::unique_ptr<TLadioClass> Record;
  std::uint64_t ListedIn = 0;  // the last merge that listed this key

 private:
  friend class TStationTable;
  std::size_t slot_ = 0;  // index in the part of the table that holds the entry
  bool front_ = false;    // inserted at the front since the table was last flattened
};

class TStationTable {
 public:
  TStationTable();
  ~TStationTable();  // destroys the records in table order
  TStationTable(const TStationTable&) = delete;
  TStationTable& operator=(const TStationTable&) = delete;

  // Guards the entries and every record's Fields, ListIndex and Notified. Recursive, so
  // that the rule actions run inside the merge can use the table's own readers.
  std::recursive_mutex& Mutex() const { return mutex_; }

  int Count() const { return static_cast<int>(front_.size() + back_.size()); }
  const std::string& Key(int i) const { return At(i).Key; }
  TLadioClass& Record(int i) const { return *At(i).Record; }

  // First position whose key equals `key` without regard to letter case, or -1.
  int IndexOf(std::string_view key) const;
  TStationEntry* FindEntry(std::string_view key) const;

  // Constant time: the table keeps a part of newly inserted entries in front of the rest.
  TStationEntry& InsertFront(std::string key, std::unique_ptr<TLadioClass> record);
  // Takes entry i out; the caller destroys the record.
  std::unique_ptr<TLadioClass> Delete(int i);
  // Takes out every given entry in one pass, destroying their records in the given order.
  void Remove(const std::vector<TStationEntry*>& entries);

  // All entries in table order (the merge's snapshot).
  std::vector<TStationEntry*> Snapshot() const;

  // Sorts with `compare(i, j)` (< 0: entry i goes first), stably: entries move as whole and
  // equal ones keep the order they had. `compare` sees the positions before the sort.
  void CustomSort(const std::function<int(int, int)>& compare);
  // The same for a key of each position (keys[i] of the entry at i, smaller first): the keys
  // are read once, where each comparison would read two fields.
  void SortByKey(const std::vector<std::int64_t>& keys);

  // Stations whose recorder has been started and has not ended (also one whose work has not
  // begun yet), counted in table order.
  int CountRecording() const;

  // A number for each merge, for marking the entries that its headline lists.
  std::uint64_t BeginMerge() {
    ++changes_;
    return ++merges_;
  }
  // Moves at every insertion, removal and merge (which assigns the fields of the stations it
  // lists): what is worked out from all stations needs working out again only when it moved.
  std::uint64_t Changes() const { return changes_; }

 private:
  TStationEntry& At(int i) const;
  void Flatten();  // moves the front part into the rest, in table order
  void Reorder(const std::vector<int>& order);  // the entry at order[k] to position k

  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<TStationEntry>> front_;  // newest last: table order reversed
  std::vector<std::unique_ptr<TStationEntry>> back_;   // table order
  TStationIndex<TStationEntry> index_;
  std::uint64_t merges_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace tavimo
