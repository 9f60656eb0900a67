// SPDX-License-Identifier: GPL-3.0-or-later
// Simple vector drawings in a few colours; nothing is loaded from files.
#include "app/window/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace tavimo {
namespace {

QIcon Drawn(int size, const std::function<void(QPainter&, double)>& draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter, size / 16.0);
  return QIcon(pixmap);
}

void Triangle(QPainter& p, double s, QColor colour) {
  QPainterPath path;
  path.moveTo(4 * s, 2 * s);
  path.lineTo(14 * s, 8 * s);
  path.lineTo(4 * s, 14 * s);
  path.closeSubpath();
  p.fillPath(path, colour);
}

void Dot(QPainter& p, double s, QColor colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(3 * s, 3 * s, 10 * s, 10 * s));
}

void Page(QPainter& p, double s) {
  p.setPen(QPen(QColor(90, 90, 90), s));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3 * s, 1.5 * s, 9 * s, 12 * s));
  for (int line = 0; line < 3; ++line)
    p.drawLine(QPointF(5 * s, (4.5 + 3 * line) * s), QPointF(10 * s, (4.5 + 3 * line) * s));
}

}  // namespace

QIcon ToolIcon(ToolImage image) {
  return Drawn(24, [image](QPainter& p, double s) {
    switch (image) {
      case ToolImage::Play:
        Triangle(p, s, QColor(0, 150, 0));
        break;
      case ToolImage::Record:
        Dot(p, s, QColor(210, 0, 0));
        break;
      case ToolImage::MediaPlayer:
        p.setPen(QPen(QColor(40, 70, 160), 1.5 * s));
        p.setBrush(QColor(200, 215, 250));
        p.drawRoundedRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 11 * s), 2 * s, 2 * s);
        Triangle(p, s * 0.6, QColor(40, 70, 160));
        break;
    }
  });
}

QIcon MenuIcon(int image) {
  if (image < 0 || image > 6) return {};
  return Drawn(16, [image](QPainter& p, double s) {
    switch (image) {
      case 0:  // exit: a door with an arrow
        p.setPen(QPen(QColor(120, 70, 30), s));
        p.setBrush(QColor(230, 190, 140));
        p.drawRect(QRectF(2 * s, 1.5 * s, 7 * s, 13 * s));
        p.setPen(QPen(QColor(180, 0, 0), 1.5 * s));
        p.drawLine(QPointF(8 * s, 8 * s), QPointF(14.5 * s, 8 * s));
        p.drawLine(QPointF(12 * s, 5.5 * s), QPointF(14.5 * s, 8 * s));
        p.drawLine(QPointF(12 * s, 10.5 * s), QPointF(14.5 * s, 8 * s));
        break;
      case 1:  // events: a bell
        p.setPen(QPen(QColor(150, 110, 0), s));
        p.setBrush(QColor(250, 210, 60));
        p.drawChord(QRectF(3 * s, 2 * s, 10 * s, 18 * s), 0, 180 * 16);
        p.drawEllipse(QRectF(6.5 * s, 11 * s, 3 * s, 3 * s));
        break;
      case 2:  // refresh: a circular arrow
        p.setPen(QPen(QColor(0, 120, 60), 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3 * s, 3 * s, 10 * s, 10 * s), 60 * 16, 270 * 16);
        p.drawLine(QPointF(10.5 * s, 2 * s), QPointF(11 * s, 5.5 * s));
        break;
      case 3:  // search: a magnifier
        p.setPen(QPen(QColor(60, 60, 60), 1.5 * s));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(2 * s, 2 * s, 8 * s, 8 * s));
        p.setPen(QPen(QColor(60, 60, 60), 2.5 * s));
        p.drawLine(QPointF(9.5 * s, 9.5 * s), QPointF(14 * s, 14 * s));
        break;
      case 4:  // copy: one page
        Page(p, s);
        break;
      case 5:  // copy everything: two pages
        p.translate(2 * s, 1.5 * s);
        Page(p, s);
        p.translate(-2 * s, -1.5 * s);
        Page(p, s);
        break;
      case 6:  // message: an envelope
        p.setPen(QPen(QColor(80, 80, 140), s));
        p.setBrush(QColor(240, 240, 255));
        p.drawRect(QRectF(1.5 * s, 3.5 * s, 13 * s, 9 * s));
        p.drawLine(QPointF(1.5 * s, 3.5 * s), QPointF(8 * s, 9 * s));
        p.drawLine(QPointF(14.5 * s, 3.5 * s), QPointF(8 * s, 9 * s));
        break;
    }
  });
}

QIcon ApplicationIcon() {
  return Drawn(32, [](QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawRoundedRect(QRectF(1 * s, 1 * s, 14 * s, 14 * s), 3 * s, 3 * s);
    p.setPen(QPen(Qt::white, 1.2 * s));
    p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring)
      p.drawArc(QRectF((8 - 2 * ring) * s, (9 - 2 * ring) * s, 4 * ring * s, 4 * ring * s),
                45 * 16, 90 * 16);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7 * s, 8 * s, 2 * s, 2 * s));
  });
}

}  // namespace tavimo
