// SPDX-License-Identifier: GPL-3.0-or-later
// The sort orders of the station list: the comparison of two table entries by a column and
// a direction, and the sort of the table with it. Tested by
// tests/stationlist/compare_stations_test.cpp.
#pragma once

#include "directory/station_table.h"

namespace tavimo {

// < 0 when entry i goes before entry j, 0 when equal, > 0 after; the result of the column's
// comparison multiplied by `sort_direction` (1 or -1). Entries whose start times cannot be
// read, and any column outside 0 to 17, compare equal.
int CompareStations(const TStationTable& table, int i, int j, int sort_column,
                    int sort_direction);

// Sorts the table in place, stably, when it holds at least two entries. The
// caller holds the table lock.
void SortStations(TStationTable& table, int sort_column, int sort_direction);

}  // namespace tavimo
