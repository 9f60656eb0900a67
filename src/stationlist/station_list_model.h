// ListView1's model: a row count and a reference to the station table, nothing else. Every
// cell is read from the table when it is asked for, under the table lock taken with
// try_lock, so the user-interface thread never waits for a running merge.
// Tested by tests/stationlist/station_list_model_test.cpp.
#pragma once

#include <QAbstractTableModel>
#include <string>

#include "directory/station_table.h"
#include "stationlist/row_painter.h"

namespace tavimo {

class TStationListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    RecordingRole = Qt::UserRole + 1,  // bool: the station's recorder is running
    PlayingRole,                       // bool: the station's key is the playing key
  };

  // `playing_key` is the main window's PlayingKey, read whenever a row is painted.
  TStationListModel(const TStationTable& table, const std::string& playing_key,
                    QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The rules' painter; may be null. A "[Denied]" row's cells give no text but "[Denied]"
  // in the first column, to a screen reader as on screen.
  void SetRowPainter(const TRowPainter* painter) {
    painter_ = painter;
    denied_station_ = nullptr;
  }

  // No rows, so nothing reads the table while a merge changes it.
  void HideRows();
  // As many rows as the table holds; the caller holds the table lock or knows it is free.
  void RestoreRows();
  // Every row is read again (after a sort, a play or a record change).
  void Repaint();

 private:
  const TStationTable& table_;
  const std::string& playing_key_;
  const TRowPainter* painter_ = nullptr;
  int rows_ = 0;
  bool Denied(int row, const TLadioClass& station) const;
  // The rules' answer for the row asked last, so that the cells of a row ask them once;
  // dropped when the rows are read again.
  mutable const TLadioClass* denied_station_ = nullptr;
  mutable int denied_row_ = -1;
  mutable bool denied_ = false;
};

}  // namespace tavimo
