// Builds station tables for the list's tests, holds their lock as a merge would, and a
// recorder double (the real recorder is a later feature) whose running mark the test sets.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "directory/station_recorder.h"
#include "directory/station_table.h"

namespace tavimo::testing {

class FakeRecorder : public TStationRecorder {
 public:
  explicit FakeRecorder(bool running) : running_(running) {}
  bool Running() const override { return running_; }
  void RequestStop() override {}

 private:
  bool running_;
};

// Holds the table's lock on a thread of its own, as a running merge does, until released.
class BusyTable {
 public:
  explicit BusyTable(const TStationTable& table)
      : holder_([this, &table] {
          std::lock_guard lock(table.Mutex());
          locked_.set_value();
          release_.get_future().wait();
        }) {
    locked_.get_future().wait();
  }
  ~BusyTable() { Release(); }
  BusyTable(const BusyTable&) = delete;
  BusyTable& operator=(const BusyTable&) = delete;

  void Release() {
    if (!holder_.joinable()) return;
    release_.set_value();
    holder_.join();
  }

 private:
  std::promise<void> locked_, release_;
  std::thread holder_;  // last: starts once the promises exist
};

struct StationSpec {
  std::string key;
  std::vector<std::string> fields;  // "NAME=value" entries
};

// The table holds the stations in the given order, numbered by ListIndex.
inline void FillTable(TStationTable& table, const std::vector<StationSpec>& stations) {
  for (auto it = stations.rbegin(); it != stations.rend(); ++it) {
    auto record = std::make_unique<TLadioClass>();
    record->Fields = it->fields;
    table.InsertFront(it->key, std::move(record));
  }
  for (int i = 0; i < table.Count(); ++i) table.Record(i).ListIndex = i;
}

inline std::vector<std::string> Names(const TStationTable& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.Count(); ++i) names.emplace_back(table.Record(i).FieldValue("NAM"));
  return names;
}

}  // namespace tavimo::testing
