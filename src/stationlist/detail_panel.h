// SPDX-License-Identifier: GPL-3.0-or-later
// The detail panel on the right of the main window: the four caption boxes Memo1 to Memo4,
// the field list ListView2 with its context menu PopupMenu1 (a right click, the Menu key or
// Shift+F10), and room below for the player's
// tool bar and volume slider. Each shows a bounded part of a field (ShownText); the whole
// fields stay with the panel for copying. Tested by tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "stationlist/info_box.h"

namespace tavimo {

class TDetailPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 219;

  explicit TDetailPanel(QWidget* parent = nullptr);

  // `fields` are a station's Fields, copied by the caller while it held the table, so that
  // nothing is laid out with the table locked. The field list gets one row per entry (name
  // before the first "=", value after it); the boxes get NAM, GNL, DESC and SONG, each
  // scrolled to its start. Fields equal to those shown change nothing, so a refresh that
  // selects the same station again keeps the boxes' and the list's places.
  void ShowStation(std::vector<std::string> fields);
  // The whole fields shown: row i of ListView2 is entry i, however much of it is in sight.
  const std::vector<std::string>& ShownFields() const { return fields_; }

  // Adds a widget under the field list (the tool bar, the slider).
  void AddBelow(QWidget* widget);

  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QPlainTextEdit* Memo4;
  QTreeWidget* ListView2;
  QMenu* PopupMenu1;
  QAction* C1;  // "コピー(&C)": copies the selected rows of ListView2

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVBoxLayout* layout_;
  std::array<TInfoBox*, 4> boxes_{};
  std::vector<std::string> fields_;
  bool shown_ = false;  // a station has been shown; the boxes no longer hold their captions
};

}  // namespace tavimo
