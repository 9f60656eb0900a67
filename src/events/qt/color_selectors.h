// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's two drop-down colour selectors. TAdvColorSelector drops down a colour
// spectrum to pick any colour from; TAdvTextColorSelector drops down "デフォルト" (black),
// the 40-colour palette in five rows of eight, and "その他..." for any other colour.
// Values are 0x00BBGGRR; Select is emitted when the user picks one. From the keyboard,
// Return, Space or Down open the drop-down, the arrows move in it, Return or Space pick and
// Escape closes it. Tested by tests/events/qt/event_dlg_test.cpp.
#pragma once

#include <QFrame>
#include <QImage>
#include <QToolButton>
#include <cstdint>
#include <vector>

namespace tavimo {

// The colour at a point of the spectrum: hue from left to right, from white at the top
// through the full colour in the middle to black at the bottom.
class TColorSpectrum : public QWidget {
  Q_OBJECT
 public:
  explicit TColorSpectrum(QWidget* parent = nullptr);
  QColor ColorAt(QPoint point) const;

  // The keyboard's point: the arrows move it, Return and Space pick its colour.
  QPoint Cursor() const { return cursor_; }
  // Puts the keyboard's point on the first place whose colour is nearest to `color`.
  void SetCursorTo(QColor color);

  static constexpr int kArrowStep = 8;  // pixels per arrow key; 1 with Shift

 signals:
  void Picked(QColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MoveCursor(QPoint point);

  QImage image_;
  QPoint cursor_;
};

// A button showing the colour, and the frame it drops down.
class TColorDropDown : public QToolButton {
  Q_OBJECT
 public:
  std::int32_t SelectedColor() const { return color_; }
  void SetSelectedColor(std::int32_t color);  // no Select signal

 signals:
  void Select();

 protected:
  TColorDropDown(std::int32_t color, QWidget* parent);
  QFrame* DropDown() const { return drop_down_; }
  void Pick(std::int32_t color);  // the user's choice: close, show, signal
  // The drop-down's control that takes the focus when it opens, made ready to show the
  // selected colour.
  virtual QWidget* PrepareChoice() = 0;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowDropDown();
  void ShowColor();

  std::int32_t color_;
  QFrame* drop_down_;  // a popup window owned by the button
};

class TAdvColorSelector : public TColorDropDown {
  Q_OBJECT
 public:
  explicit TAdvColorSelector(QWidget* parent = nullptr);

 protected:
  QWidget* PrepareChoice() override;

 private:
  TColorSpectrum* spectrum_;
};

class TAdvTextColorSelector : public TColorDropDown {
  Q_OBJECT
 public:
  explicit TAdvTextColorSelector(QWidget* parent = nullptr);

 protected:
  QWidget* PrepareChoice() override;

 private:
  std::vector<QAbstractButton*> choices_;  // デフォルト, the 40 colours, その他...
};

}  // namespace tavimo
