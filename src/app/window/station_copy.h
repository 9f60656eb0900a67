// SPDX-License-Identifier: GPL-3.0-or-later
// What the copy commands put on the clipboard: all fields of the station at the selected
// row, the selected rows of the detail panel's field list, one text converted from CP932;
// and the message box when no station is selected. Tested by tests/app/window/copy_test.cpp.
#pragma once

#include <QAbstractItemView>
#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "directory/station_table.h"
#include "stationlist/detail_panel.h"

namespace tavimo {

// A copy of the Fields of the station at the row selected in `list`; none when no row is
// selected or a merge holds the table (its rows are hidden then).
std::optional<std::vector<std::string>> SelectedRowFields(const QAbstractItemView& list,
                                                          const TStationTable& table);

// Every entry followed by CR LF, the last one too, in the record's order.
std::string CopyAllText(std::span<const std::string> fields);

// For each selected row of the field list, in the list's order: name, TAB, value, CR LF,
// taken in full from the entries the panel shows; empty when no row is selected.
std::string DetailRowsText(const TDetailPanel& panel);

// The clipboard holds `cp932` alone afterwards, also when it is empty.
void PutOnClipboard(std::string_view cp932);

// "ラジオを選択してください。", titled "エラー", over `owner`.
void ShowNoStationSelected(QWidget* owner);

}  // namespace tavimo
