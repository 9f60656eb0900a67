// SPDX-License-Identifier: GPL-3.0-or-later
// TGraphSurface: the graph's painting and its menu's mouse button, in a window of its own.
#include "audio/qt/graph_surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavimo {

TGraphSurface::TGraphSurface(Painter paint, std::function<void(QPoint)> menu)
    : paint_(std::move(paint)), menu_(std::move(menu)) {}

void TGraphSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_(painter, size());
}

void TGraphSurface::mousePressEvent(QMouseEvent* event) {
  // The window takes the pointer's events from the widget it covers.
  if (event->button() == Qt::RightButton) menu_(event->position().toPoint());
}

}  // namespace tavimo
