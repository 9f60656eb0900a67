// SPDX-License-Identifier: GPL-3.0-or-later
// ListView1's model: the station table read row by row, the rules' row painter and what it
// said for each row. Every cell is read from the table when it is asked for, under the
// table lock taken with try_lock, so the user-interface thread never waits for a merge.
// Tested by tests/stationlist/station_list_model_test.cpp; measured by bench/bench_stationlist.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "directory/station_table.h"
#include "stationlist/row_painter.h"

namespace tavimo {

class TStationListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Beside these, Qt::BackgroundRole and Qt::ForegroundRole give a colouring rule's brushes.
  enum Role {
    RecordingRole = Qt::UserRole + 1,  // bool: the station's recorder is running
    PlayingRole,                       // bool: the station's key is the playing key
    DeniedRole,                        // bool: a rule shows the row as "[Denied]"
  };

  explicit TStationListModel(const TStationTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The rules' painter, or none: rows are then plain. A "[Denied]" row's cells give no text
  // but "[Denied]" in the first column, to a screen reader as on screen, and no colours.
  void SetRowPainter(std::unique_ptr<TRowPainter> painter);
  // The key of the station that plays ("" for none); every row is read again.
  void SetPlayingKey(std::string key);

  // No rows, so nothing reads the table while a merge changes it.
  void HideRows();
  // As many rows as the table holds; the caller holds the table lock or knows it is free.
  void RestoreRows();
  // Every row is read again (after a sort, a play or a record change).
  void Repaint();

 private:
  // What the painter said for a row: good while the row holds the same record, the
  // painter's ChangeCount stays and no HideRows, RestoreRows or Repaint came since.
  struct CachedPaint {
    const TLadioClass* station = nullptr;
    std::uint64_t rules = 0;
    std::uint64_t pass = 0;
    TRowPaint paint;
  };
  // The painter's answer for `station` in `row`, asked once for all the row's cells and
  // roles. The caller holds the table lock.
  const TRowPaint& RowPaint(int row, const TLadioClass& station) const;
  void EmptyCache() { ++pass_; }

  const TStationTable& table_;
  std::unique_ptr<TRowPainter> painter_;
  std::string playing_key_;
  int rows_ = 0;
  mutable std::vector<CachedPaint> paints_;  // one per row
  std::uint64_t pass_ = 1;                   // entries of another pass are empty
};

}  // namespace tavimo
