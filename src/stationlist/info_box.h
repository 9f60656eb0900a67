// SPDX-License-Identifier: GPL-3.0-or-later
// One rounded caption box of the detail panel: a silver-outlined rounded rectangle in its
// colour, the caption word centred on top and a read-only text box below it that wraps
// anywhere and never scrolls sideways.
// Tested by tests/stationlist/detail_panel_test.cpp.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace tavimo {

class TInfoBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 65;

  // `caption` is also the text box's text until the first selection.
  TInfoBox(const QString& caption, QColor colour, bool bold, QWidget* parent = nullptr);

  QLabel* Caption() const { return caption_; }
  QPlainTextEdit* Memo() const { return memo_; }
  // Replaces the text and shows its start.
  void SetText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  QLabel* caption_;
  QPlainTextEdit* memo_;
};

}  // namespace tavimo
