// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the search dialog: the stations whose name, genre, description, song, URL,
// type, mount point or DJ holds a text, ASCII letters compared without regard to case, each
// kept as a snapshot of its fields. Tested by tests/app/search/query_dlg_test.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "directory/station.h"
#include "directory/station_table.h"

namespace tavimo {

// One hit: the station's key and a record of its own with a copy of the station's Fields as
// they were at the search; later headlines do not change it.
struct TQueryResult {
  std::string Key;
  std::unique_ptr<TLadioClass> Snapshot;
};

// The fields a search looks in, the three the result list does not show included.
inline constexpr std::string_view kSearchFields[] = {"NAM", "GNL",  "DESC", "SONG",
                                                     "URL", "TYPE", "MNT",  "DJ"};

// The hits in table order, each station once. `text` (CP932) is found only on a character
// boundary; an empty text finds nothing. The caller holds the table's lock.
std::vector<TQueryResult> SearchStations(const TStationTable& table, std::string_view text);

}  // namespace tavimo
