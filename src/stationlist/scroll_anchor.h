// SPDX-License-Identifier: GPL-3.0-or-later
// TScrollAnchor: keeps the station list's place across a merge. Before the merge hides the
// rows it notes the topmost visible station, the stations below it and how far the top one's
// row stood above the view's edge; once the rows are back (and sorted) it scrolls so that the
// first of them still listed stands at that height, whatever is selected.
// Tested by tests/stationlist/scroll_anchor_test.cpp.
#pragma once

#include <QTableView>
#include <string>
#include <vector>

#include "directory/station_table.h"

namespace tavimo {

class TScrollAnchor {
 public:
  // While the view still shows the table's rows. Takes the table lock (recursive: a caller
  // may hold it).
  void Capture(const QTableView& view, const TStationTable& table);
  // After the view shows the table's rows again; as often as the order changes (after the
  // rows are back, and after the sort). Never scrolls to the selection. With nothing
  // captured (an empty list) nothing moves; when every captured station has gone, the list
  // shows its end.
  void Restore(QTableView& view, const TStationTable& table) const;

 private:
  // The keys of the topmost visible station and of every station below it, in list order:
  // the first one still listed is the anchor.
  std::vector<std::string> keys_;
  int top_ = 0;  // the anchor row's top in the viewport: 0, or negative when partly hidden
  int horizontal_ = 0;
};

}  // namespace tavimo
