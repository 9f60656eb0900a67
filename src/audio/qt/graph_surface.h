// SPDX-License-Identifier: GPL-3.0-or-later
// A small raster window of its own for the spectrum graph: once a web view is in the main
// window, Qt composes the whole window through OpenGL at every repaint of any of its widgets,
// which in software rendering costs the graph's few pixels a full window's worth of work at
// each tick. Drawn here, a tick repaints only this window. Tested by
// tests/audio/qt/xy_graph_test.cpp.
#pragma once

#include <QPoint>
#include <QRasterWindow>
#include <QSize>

#include <functional>

class QPainter;

namespace tavimo {

class TGraphSurface : public QRasterWindow {
 public:
  using Painter = std::function<void(QPainter&, QSize)>;
  // `paint` draws the whole of it; `menu` gets a right button's press, where it was.
  TGraphSurface(Painter paint, std::function<void(QPoint)> menu);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Painter paint_;
  std::function<void(QPoint)> menu_;
};

}  // namespace tavimo
