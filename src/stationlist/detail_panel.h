// The detail panel on the right of the main window: the four caption boxes Memo1 to Memo4,
// the field list ListView2 with its context menu PopupMenu1, and room below for the player's
// tool bar and volume slider. Tested by tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "directory/station.h"
#include "stationlist/info_box.h"

namespace tavimo {

class TDetailPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 219;

  explicit TDetailPanel(QWidget* parent = nullptr);

  // The field list gets one row per entry of Fields (name before the first "=", value
  // after it); the boxes get NAM, GNL, DESC and SONG.
  void ShowStation(const TLadioClass& station);

  // The entries of the station last shown, in full, one per row of the field list.
  const std::vector<std::string>& ShownFields() const { return shown_fields_; }

  // Adds a widget under the field list (the tool bar, the slider).
  void AddBelow(QWidget* widget);

  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QPlainTextEdit* Memo4;
  QTreeWidget* ListView2;
  QMenu* PopupMenu1;
  QAction* C1;  // "コピー(&C)": copies the selected rows of ListView2

 private:
  QVBoxLayout* layout_;
  std::vector<std::string> shown_fields_;
};

}  // namespace tavimo
