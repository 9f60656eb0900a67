// SPDX-License-Identifier: GPL-3.0-or-later
// THistoryDlg: the on-air history as a table (時刻, イベント, 番組名, ジャンル, DJ), newest first,
// sorted by a click on a header and narrowed by a search text; a double click or Return
// selects the station in the main list when it is on the air. Non-modal; it reloads when
// the history grows while it is shown, and when it is shown after it grew.
// Tested by tests/app/notices/history_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <string>

#include "app/notices/on_air_history.h"

namespace tavimo {

class THistoryDlg : public QDialog {
  Q_OBJECT

 public:
  // `select` selects a station by its key in the main list; false when it is not listed.
  THistoryDlg(const TOnAirHistory& history, std::function<bool(const std::string&)> select,
              QWidget* parent = nullptr);

  // Reads history.tsv again; while hidden, only notes that it has to when next shown.
  void Reload();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ReadHistory();
  void ShowCount();  // "N 件", or "SHOWN / N 件" while a search filters the lines
  void SelectRow(const QModelIndex& index);

  const TOnAirHistory& history_;
  std::function<bool(const std::string&)> select_;
  QLineEdit* Search = nullptr;
  QTableView* List = nullptr;
  QLabel* Status = nullptr;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* filter_ = nullptr;
  bool stale_ = true;  // history.tsv changed since the list was read
};

}  // namespace tavimo
