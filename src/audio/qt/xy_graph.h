// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum graph of the tool bar (XYGraph1): a 65 x 43 chart of the playing stream's FFT,
// redrawn on every tick of its own Timer3, which runs only while sound plays, with
// PopupMenu2 for the refresh rate. While its window composes through OpenGL (a web view is
// in it) the graph draws in a window of its own over itself (TGraphSurface).
// Tested by tests/audio/qt/xy_graph_test.cpp.
#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

#include "audio/fft_tap.h"
#include "audio/qt/graph_surface.h"

class QMenu;
class QPainter;
class QTimer;

namespace tavimo {

class TXYGraph : public QWidget {
  Q_OBJECT

 public:
  // Fills the 256 magnitudes of the playing stream and returns true, or returns false when
  // nothing plays (TStreamPlayer::GetFFT).
  using FftSource = std::function<bool(std::span<float, kFftBins>)>;

  explicit TXYGraph(FftSource source, QWidget* parent = nullptr);

  // One tick: Series1 emptied, then refilled with x = 3..255 from the FFT when a stream
  // plays; a value that is not a finite number becomes 0. A failure leaves it empty.
  void Timer3Timer();
  // The handler of the five rate items: Timer3's interval := the item's tag.
  void S2Click(QAction* item);
  // Timer3 runs while sound plays (off at first). When the sound stops the graph is emptied
  // at once, so an idle window wakes for nothing.
  void SetSounding(bool sounding);

  const std::vector<QPointF>& Series1() const { return series1_; }
  QTimer* Timer3() const { return timer3_; }
  QMenu* PopupMenu2() const { return popup_menu2_; }
  // The window the graph draws in, while its own window composes through OpenGL; else null.
  QWindow* Surface() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint(QPainter& painter, QSize size) const;
  void Redraw();  // in the surface when there is one, else the widget
  void FollowComposition();
  void DropSurface();

  FftSource source_;
  std::vector<QPointF> series1_;
  QTimer* timer3_;
  QMenu* popup_menu2_;
  QWidget* surface_holder_ = nullptr;  // the window container, which owns the surface
  TGraphSurface* surface_ = nullptr;
  QWindow* composed_ = nullptr;  // the top-level window watched for its surface's end
};

}  // namespace tavimo
