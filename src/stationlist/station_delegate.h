// Paints the rows of ListView1: the playing and recording marks in column 0, and the rules'
// colours or "[Denied]" for the row, read from the station table while it is painted.
// Tested by tests/stationlist/station_delegate_test.cpp; measured by bench/bench_stationlist.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

#include "directory/station_table.h"
#include "stationlist/row_painter.h"

namespace tavimo {

class TStationDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kMarkSize = 16;

  // `painter` (the rules) may be null: rows are then painted plainly.
  TStationDelegate(const TStationTable& table, const TRowPainter* painter,
                   QObject* parent = nullptr);

  void SetRowPainter(const TRowPainter* painter) {
    painter_ = painter;
    cached_station_ = nullptr;
  }

  // Paints `view`'s cells and asks the rules once per row and paint pass, not once per cell:
  // what they said for a row is kept until the view's next paint event.
  void Attach(QAbstractItemView* view);
  bool eventFilter(QObject* watched, QEvent* event) override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // What the rules make of the row; plain when there are none or the table is busy.
  TRowPaint RowPaint(int row) const;

  const TStationTable& table_;
  const TRowPainter* painter_;
  // The rules' answer for the row painted last in this paint pass (Attach only).
  bool attached_ = false;
  mutable const TLadioClass* cached_station_ = nullptr;
  mutable int cached_row_ = -1;
  mutable TRowPaint cached_paint_;
};

}  // namespace tavimo
