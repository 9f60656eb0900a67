// SPDX-License-Identifier: GPL-3.0-or-later
// Paints the rows of ListView1 from what the list's model answers: the rules' colours
// (background and foreground roles), "[Denied]" rows in window colours, and the playing and
// recording marks in column 0. Tested by tests/stationlist/station_delegate_test.cpp;
// measured by bench/bench_stationlist.
#pragma once

#include <QStyledItemDelegate>

namespace tavimo {

class TStationDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kMarkSize = 16;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace tavimo
