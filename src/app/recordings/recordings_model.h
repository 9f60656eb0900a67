// TRecordingsModel: every running recording of the station table, one row each: station,
// file, size, current rate, time running, and a mark when no byte arrived for 5 s. Read
// again by Refresh, once a second while the recordings window is open.
// Tested by tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <QAbstractTableModel>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "directory/station_table.h"

namespace tavimo {

class TRecordingsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kQuietMark{5};
  enum Column { Station, File, Size, Rate, Time, State, kColumns };

  explicit TRecordingsModel(TStationTable& table, QObject* parent = nullptr);

  // Reads the table again; skipped while a merge holds it.
  void Refresh();
  std::string KeyAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).Key; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    std::string Key;
    QString Name, Path;
    std::uint64_t Bytes = 0;
    double Kbps = 0;
    std::chrono::seconds Running{0};
    bool Quiet = false;
  };
  struct Sample {
    std::uint64_t Bytes;
    std::chrono::steady_clock::time_point At;
  };

  TStationTable& table_;
  std::vector<Row> rows_;
  std::map<std::string, Sample> last_;  // each recording's bytes at the last refresh
};

}  // namespace tavimo
