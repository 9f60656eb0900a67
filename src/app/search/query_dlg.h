// SPDX-License-Identifier: GPL-3.0-or-later
// TQueryDlg ("検索"): the non-modal search dialog. It finds stations by a text in eight of
// their fields, lists snapshots of them, and a double-click (or Enter) on a result selects
// that station in the main list. It opens beside the main window where there is room, with
// the focus in its text. Closing only hides it; text and results stay.
// Tested by tests/app/search/query_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "directory/station_table.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavimo {

class TQueryResultsModel;

class TQueryDlg : public QDialog {
  Q_OBJECT

 public:
  // `go_to_station` selects the station of a key in the main list; it does nothing when the
  // station has left the table.
  TQueryDlg(const TStationTable& table, std::function<void(const std::string& key)> go_to_station,
            QWidget* parent = nullptr);

  void Button1Click();       // 検索
  void ListView1DblClick();  // go to the selected result's station
  void BitBtn1Click();       // 完了

  // Each show, also of the open dialog, puts the focus in the search text.
  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void Place();   // at the first show
  void Search();  // the search for search_text_, or again shortly while a merge holds the table

  const TStationTable& table_;
  std::function<void(const std::string&)> go_to_station_;
  std::string search_text_;  // CP932, taken when 検索 was chosen
  bool placed_ = false;      // beside the main window (or centred) at the first show

  TQueryResultsModel* Results;
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QTableView* ListView1;
  QLabel* Label2;
  QPushButton* BitBtn1;
  QTimer* SearchRetry;
};

}  // namespace tavimo
