// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum graph: empty without a stream, NaN and infinity as 0, x = 3..255, a failing
// tick swallowed, the rate menu, its timer only while sound plays, the automatic range, and
// what it paints.
#include "audio/qt/xy_graph.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "audio/qt/axis_range.h"
#include "audio_test_support.h"

namespace tavimo {
namespace {

int RedPixels(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.red() > 200 && colour.green() < 100 && colour.blue() < 100) ++red;
    }
  }
  return red;
}

TEST(XYGraphTest, NothingPlayingLeavesTheGraphEmptyAndWhite) {
  TXYGraph graph([](std::span<float, kFftBins>) { return false; });
  EXPECT_EQ(graph.size(), QSize(65, 43));
  EXPECT_EQ(graph.objectName(), "XYGraph1");
  EXPECT_FALSE(graph.Timer3()->isActive());  // nothing sounds yet
  EXPECT_EQ(graph.Timer3()->interval(), 500);
  graph.Timer3Timer();
  EXPECT_TRUE(graph.Series1().empty());
  EXPECT_EQ(RedPixels(graph), 0);
  EXPECT_EQ(graph.grab().toImage().pixelColor(30, 20), QColor(Qt::white));
}

TEST(XYGraphTest, ATickDrawsBins3To255WithNonFiniteValuesAsZero) {
  TXYGraph graph([](std::span<float, kFftBins> buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<float>(i) / 1000;
    buffer[3] = std::numeric_limits<float>::quiet_NaN();
    buffer[4] = std::numeric_limits<float>::infinity();
    buffer[5] = -std::numeric_limits<float>::infinity();
    return true;
  });
  graph.Timer3Timer();
  const auto& points = graph.Series1();
  ASSERT_EQ(points.size(), 253u);
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].x(), 3.0 + i);
  EXPECT_EQ(points[0].y(), 0);
  EXPECT_EQ(points[1].y(), 0);
  EXPECT_EQ(points[2].y(), 0);
  EXPECT_FLOAT_EQ(points[3].y(), 0.006f);
  EXPECT_FLOAT_EQ(points.back().y(), 0.255f);
  EXPECT_GT(RedPixels(graph), 40);  // one red line across the width
}

TEST(XYGraphTest, AFailingTickIsSwallowedAndTheNextOneStartsAgain) {
  bool fail = false;
  TXYGraph graph([&](std::span<float, kFftBins> buffer) {
    if (fail) throw std::runtime_error("no data");
    std::fill(buffer.begin(), buffer.end(), 0.0f);  // a silent frame: a flat line
    return true;
  });
  graph.Timer3Timer();
  EXPECT_EQ(graph.Series1().size(), 253u);
  EXPECT_GT(RedPixels(graph), 40);
  fail = true;
  EXPECT_NO_THROW(graph.Timer3Timer());
  EXPECT_TRUE(graph.Series1().empty());
  fail = false;
  graph.Timer3Timer();
  EXPECT_EQ(graph.Series1().size(), 253u);
}

TEST(XYGraphTest, TheMenuSetsTheRefreshRate) {
  TXYGraph graph([](std::span<float, kFftBins>) { return false; });
  graph.SetSounding(true);
  const QList<QAction*> items = graph.PopupMenu2()->actions();
  const std::pair<const char*, int> expected[] = {{"超高速 - 10ms (&Q)", 10},
                                                  {"高速 - 50ms (&F)", 50},
                                                  {"中速 - 250ms (&M)", 250},
                                                  {"低速 - 500ms (&S)", 500},
                                                  {"超低速 - 1000ms (&V)", 1000}};
  ASSERT_EQ(items.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(expected[i].first));
    EXPECT_FALSE(items[i]->isCheckable());
    items[i]->trigger();
    EXPECT_EQ(graph.Timer3()->interval(), expected[i].second);
  }
  items[0]->trigger();
  EXPECT_TRUE(WaitHandlingEvents([&] { return graph.Timer3()->remainingTime() <= 10; }));
  items[3]->trigger();  // back to the start rate
  EXPECT_EQ(graph.Timer3()->interval(), 500);
}

TEST(XYGraphTest, TheTimerTicksByItselfOnlyWhileSoundPlays) {
  int reads = 0;
  TXYGraph graph([&](std::span<float, kFftBins> buffer) {
    ++reads;
    std::fill(buffer.begin(), buffer.end(), 0.5f);
    return true;
  });
  graph.PopupMenu2()->actions()[0]->trigger();  // 10 ms
  EXPECT_FALSE(graph.Timer3()->isActive());
  graph.SetSounding(true);
  EXPECT_TRUE(WaitHandlingEvents([&] { return reads >= 5; }, std::chrono::seconds(5)));
  EXPECT_GT(RedPixels(graph), 40);
  // The sound stops: the graph is white at once and reads nothing more.
  graph.SetSounding(false);
  EXPECT_FALSE(graph.Timer3()->isActive());
  EXPECT_TRUE(graph.Series1().empty());
  EXPECT_EQ(RedPixels(graph), 0);
  const int stopped_at = reads;
  WaitHandlingEvents([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(reads, stopped_at);
  graph.SetSounding(true);
  EXPECT_TRUE(WaitHandlingEvents([&] { return reads > stopped_at; }, std::chrono::seconds(5)));
}

// In a window that composes in software, as without a web view, the graph draws in itself.
TEST(XYGraphTest, InARasterWindowTheGraphDrawsInItself) {
  QWidget top;
  auto* graph = new TXYGraph([](std::span<float, kFftBins> buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<float>(i % 7);
    return true;
  }, &top);
  top.show();
  ASSERT_NE(top.windowHandle(), nullptr);
  ASSERT_EQ(top.windowHandle()->surfaceType(), QSurface::RasterSurface);
  graph->Timer3Timer();
  EXPECT_EQ(graph->Surface(), nullptr);
  EXPECT_GT(RedPixels(*graph), 0);
}

// The window of its own draws what the graph draws, and its right button opens the menu.
TEST(XYGraphTest, TheSurfacePaintsThroughTheGraphAndPassesOnTheMenuButton) {
  QSize painted;
  QPoint menu_at(-1, -1);
  TGraphSurface surface([&](QPainter& painter, QSize size) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::red);
    painted = size;
  }, [&](QPoint at) { menu_at = at; });
  surface.resize(65, 43);
  surface.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return painted.isValid(); }, 5000));
  EXPECT_EQ(painted, QSize(65, 43));
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 12), QPointF(10, 12), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &press);
    EXPECT_EQ(menu_at, button == Qt::RightButton ? QPoint(10, 12) : QPoint(-1, -1));
  }
}

TEST(AxisRangeTest, FlatValuesGetOneAroundThemAndOthersRoundOutward) {
  const TAxisRange flat = AutoAxisRange(0, 0);
  EXPECT_EQ(flat.Min, -1);
  EXPECT_EQ(flat.Max, 1);
  const TAxisRange almost = AutoAxisRange(0.5, 0.5 + 1e-9);
  EXPECT_DOUBLE_EQ(almost.Min, -0.5);
  const TAxisRange x = AutoAxisRange(3, 255);
  EXPECT_LE(x.Min, 3);
  EXPECT_GE(x.Max, 255);
  EXPECT_EQ(x.Min, 0);
  EXPECT_EQ(x.Max, 300);
  const TAxisRange y = AutoAxisRange(0.0012, 0.0371);
  EXPECT_LE(y.Min, 0.0012);
  EXPECT_GE(y.Max, 0.0371);
  EXPECT_LT(y.Max - y.Min, 0.06);
}

}  // namespace
}  // namespace tavimo
