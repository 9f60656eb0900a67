// SPDX-License-Identifier: GPL-3.0-or-later
// TXYGraph: a white chart without axes, one red line, both ranges from the data.
#include "audio/qt/xy_graph.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "audio/qt/axis_range.h"

namespace tavimo {

TXYGraph::TXYGraph(FftSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), timer3_(new QTimer(this)),
      popup_menu2_(new QMenu(this)) {
  setObjectName("XYGraph1");
  setAccessibleName("スペクトラム");
  setFixedSize(65, 43);
  series1_.reserve(253);

  popup_menu2_->setObjectName("PopupMenu2");
  const struct {
    const char* name;
    const char* caption;
    int interval_ms;
  } items[] = {{"N2", "超高速 - 10ms (&Q)", 10},
               {"F1", "高速 - 50ms (&F)", 50},
               {"N1", "中速 - 250ms (&M)", 250},
               {"S1", "低速 - 500ms (&S)", 500},
               {"S2", "超低速 - 1000ms (&V)", 1000}};
  for (const auto& item : items) {
    QAction* action = popup_menu2_->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    action->setData(item.interval_ms);
  }
  connect(popup_menu2_, &QMenu::triggered, this, &TXYGraph::S2Click);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_menu2_->popup(mapToGlobal(at)); });

  timer3_->setObjectName("Timer3");
  timer3_->setInterval(500);
  connect(timer3_, &QTimer::timeout, this, &TXYGraph::Timer3Timer);
}

void TXYGraph::SetSounding(bool sounding) {
  if (sounding == timer3_->isActive()) return;
  if (sounding) {
    timer3_->start();
    return;
  }
  timer3_->stop();
  series1_.clear();
  Redraw();
}

void TXYGraph::Timer3Timer() {
  FollowComposition();
  series1_.clear();
  try {
    std::array<float, kFftBins> buffer{};
    if (source_ && source_(buffer)) {
      for (std::size_t i = 3; i < kFftBins; ++i) {
        float v = buffer[i];
        if (std::isnan(v) || std::isinf(static_cast<double>(v))) v = 0;
        series1_.emplace_back(static_cast<double>(i), static_cast<double>(v));
      }
    }
  } catch (const std::runtime_error&) {
    series1_.clear();  // no reading this time; the next tick tries again
  } catch (const std::exception& failure) {
    series1_.clear();
    std::fprintf(stderr, "tavimo: the spectrum graph's tick failed: %s\n", failure.what());
  }
  Redraw();
}

void TXYGraph::Redraw() {
  if (surface_ != nullptr) {
    surface_->update();
  } else {
    update();
  }
}

QWindow* TXYGraph::Surface() const { return surface_; }

void TXYGraph::FollowComposition() {
  QWindow* top = window()->windowHandle();
  if (surface_ != nullptr || top == nullptr || top->surfaceType() == QSurface::RasterSurface) return;
  surface_ = new TGraphSurface([this](QPainter& painter, QSize size) { Paint(painter, size); },
                               [this](QPoint at) { emit customContextMenuRequested(at); });
  surface_holder_ = QWidget::createWindowContainer(surface_, this);
  surface_holder_->setGeometry(rect());
  surface_holder_->show();
  // Qt makes the window anew when it changes how it composes; a container left in the old
  // one would point at a window that is gone.
  composed_ = top;
  composed_->installEventFilter(this);
}

void TXYGraph::DropSurface() {
  if (composed_ != nullptr) composed_->removeEventFilter(this);
  composed_ = nullptr;
  delete surface_holder_;  // and the surface with it
  surface_holder_ = nullptr;
  surface_ = nullptr;
}

bool TXYGraph::eventFilter(QObject* watched, QEvent* event) {
  if (watched == composed_ && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    DropSurface();  // the next tick makes one again if the new window still needs it
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void TXYGraph::S2Click(QAction* item) { timer3_->setInterval(item->data().toInt()); }

void TXYGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, size());  // also beneath the surface: what grab() shows
}

void TXYGraph::Paint(QPainter& painter, QSize size) const {
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  if (series1_.empty()) return;
  const auto [x_low, x_high] = std::minmax_element(
      series1_.begin(), series1_.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  const auto [y_low, y_high] = std::minmax_element(
      series1_.begin(), series1_.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
  const TAxisRange x = AutoAxisRange(x_low->x(), x_high->x());
  const TAxisRange y = AutoAxisRange(y_low->y(), y_high->y());
  const double width = std::max(1, size.width() - 1);
  const double height = std::max(1, size.height() - 1);
  QPainterPath line;
  for (std::size_t i = 0; i < series1_.size(); ++i) {
    const QPointF at((series1_[i].x() - x.Min) / (x.Max - x.Min) * width,
                     height - (series1_[i].y() - y.Min) / (y.Max - y.Min) * height);
    if (i == 0) {
      line.moveTo(at);
    } else {
      line.lineTo(at);
    }
  }
  painter.setPen(QPen(Qt::red));
  painter.drawPath(line);
}

}  // namespace tavimo
