// SPDX-License-Identifier: GPL-3.0-or-later
// TRecordingsModel: this session's recordings as the recorder lists them, running and ended,
// one row each: station, state (録音中, 停止中…, 完了, 停止, 失敗 and why), file, size, the
// rate received beside the rate the station announces (BIT), and the time recorded. Read
// again by Refresh, once a second while the recordings window is open.
// Tested by tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <QAbstractTableModel>
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "audio/stream_recorder.h"

namespace tavimo {

class TRecordingsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // A running recording that has received nothing for this long says so.
  static constexpr std::chrono::seconds kQuietMark{5};
  enum Column { Station, State, File, Size, Rate, Bit, Time, kColumns };

  explicit TRecordingsModel(TStreamRecorder& recorder, QObject* parent = nullptr);

  // Reads the recorder's list again. Rows keep their places: new recordings are added
  // below, so a selection stays on its recording.
  void Refresh();

  // The recording of `row`: its id for TStreamRecorder::StopRecording, its file (UTF-8
  // path, empty until it exists) and whether it still runs (and was not asked to end).
  std::uint64_t IdAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).Id; }
  QString PathAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).Path; }
  bool StoppableAt(int row) const;
  int RowOf(std::uint64_t id) const;  // -1 when not listed

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    std::uint64_t Id = 0;
    QString Name, Bit, Path, StateText;
    bool Ended = false, StopRequested = false;
    std::uint64_t Bytes = 0;
    double Kbps = 0;
    std::chrono::seconds Recorded{0};
  };
  struct Sample {
    std::uint64_t Bytes;
    std::chrono::steady_clock::time_point At;
  };
  QString Text(const Row& row, int column) const;

  TStreamRecorder& recorder_;
  std::vector<Row> rows_;
  std::map<std::uint64_t, Sample> last_;  // each running recording's bytes at the last refresh
};

}  // namespace tavimo
