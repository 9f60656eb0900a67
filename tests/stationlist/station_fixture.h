// SPDX-License-Identifier: GPL-3.0-or-later
// Builds station tables for the list's tests; a recorder double whose running mark the test
// sets (the stream recorder lives in the audio library, which these tests do not link); and
// a rules double that colours or hides rows by their NAM value and counts its evaluations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "directory/station_recorder.h"
#include "directory/station_table.h"
#include "stationlist/row_painter.h"
#include "stationlist/station_list_model.h"

namespace tavimo::testing {

class FakeRecorder : public TStationRecorder {
 public:
  explicit FakeRecorder(bool running) : running_(running) {}
  bool Running() const override { return running_; }
  void RequestStop() override {}

 private:
  bool running_;
};

// NAM "coloured": blue on yellow; "denied" and `hidden`: "[Denied]"; "both": blue on
// yellow and "[Denied]". A change of `hidden` counts as a rule change only with Changed().
class NamePainter : public TRowPainter {
 public:
  TRowPaint PaintFor(const TLadioClass& station) const override {
    ++calls;
    const std::string_view name = station.FieldValue("NAM");
    TRowPaint paint;
    if (name == "coloured" || name == "both") {
      paint.Coloured = true;
      paint.Background = QColor(255, 255, 0);
      paint.Foreground = QColor(0, 0, 255);
    }
    paint.Denied = name == "denied" || name == "both" || name == hidden;
    return paint;
  }
  std::uint64_t ChangeCount() const override { return changes; }
  void Changed() { ++changes; }

  mutable int calls = 0;
  std::string hidden;
  std::uint64_t changes = 0;
};

// Installs a NamePainter in `model`, which owns it; returns it for the test to inspect.
inline NamePainter* InstallNamePainter(TStationListModel& model) {
  auto painter = std::make_unique<NamePainter>();
  NamePainter* const installed = painter.get();
  model.SetRowPainter(std::move(painter));
  return installed;
}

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
