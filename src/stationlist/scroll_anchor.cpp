// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll anchor: captured by key, restored by the row the key holds now.
#include "stationlist/scroll_anchor.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <mutex>

namespace tavimo {

void TScrollAnchor::Capture(const QTableView& view, const TStationTable& table) {
  keys_.clear();
  top_ = 0;
  horizontal_ = view.horizontalScrollBar()->value();
  const int first = view.rowAt(0);
  if (first < 0) return;
  top_ = view.rowViewportPosition(first);
  std::lock_guard lock(table.Mutex());
  const int rows = std::min(table.Count(), view.model() != nullptr ? view.model()->rowCount() : 0);
  keys_.reserve(static_cast<std::size_t>(std::max(rows - first, 0)));
  for (int row = first; row < rows; ++row) keys_.push_back(table.Key(row));
}

void TScrollAnchor::Restore(QTableView& view, const TStationTable& table) const {
  if (keys_.empty()) return;
  int row = -1;
  {
    std::lock_guard lock(table.Mutex());
    for (const std::string& key : keys_) {
      row = table.IndexOf(key);
      if (row >= 0) break;
    }
  }
  // The scroll bars take the rows' range first, or a place further down would be cut.
  view.doItemsLayout();
  QScrollBar* vertical = view.verticalScrollBar();
  if (row < 0 || view.model() == nullptr || row >= view.model()->rowCount()) {
    vertical->setValue(vertical->maximum());
  } else if (view.verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    vertical->setValue(view.verticalHeader()->sectionPosition(row) - top_);
  } else {
    vertical->setValue(view.verticalHeader()->visualIndex(row));  // whole rows: top_ is 0
  }
  view.horizontalScrollBar()->setValue(horizontal_);
}

}  // namespace tavimo
