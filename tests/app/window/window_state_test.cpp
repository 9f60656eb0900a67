// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window remembers between runs: each value changed through the window, the
// end, and a new session and window on the same folder that show them again; window.ini
// apart from Events.ini; a file that is bad, or values that are, give the defaults; the
// columns start wide enough for their headers.
#include "app/window/window_state.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/served_window.h"
#include "audio/qt/xy_graph.h"
#include "directory/headline_builder.h"
#include "events/event_store.h"
#include "stationlist/column.h"
#include "stationlist/detail_panel.h"

namespace tavimo {
namespace {

using testing::Headline;
using testing::kBoundMs;
using testing::Named;

class WindowStateTest : public testing::ServedWindowTest {
 protected:
  WindowStateTest() { server->Serve(Headline({Named("a"), Named("b"), Named("c")})); }

  std::string StateFile() const { return WindowStateFileName(session->Folders().ProgramFolder); }
  // The end as the program has it, with the window still there; then a new start.
  void EndAndStartAgain() {
    session->End();
    form.reset();
    session.reset();
    session = std::make_unique<TSession>(Options(), testing::kSilent);
    form = std::make_unique<TForm1>(*session);
    ShowAndWait();
  }
  QHeaderView* Header() const { return List()->horizontalHeader(); }
  QSplitter* Splitter(const char* name) const { return Child<QSplitter>(name); }
  QWidget* BrowserPane() const { return Child<QWidget>("Panel4"); }
  int GraphInterval() const { return Child<TXYGraph>("XYGraph1")->Timer3()->interval(); }
  QList<int> Order() const {
    QList<int> order;
    for (int place = 0; place < Header()->count(); ++place) order << Header()->logicalIndex(place);
    return order;
  }
};

TEST_F(WindowStateTest, WhatTheUserLeftComesBackAtTheNextStart) {
  ShowAndWait();
  form->setGeometry(140, 90, 900, 640);
  QTest::qWait(20);
  Splitter("Splitter1")->setSizes({600, 300 - Splitter("Splitter1")->handleWidth()});
  const QList<int> sides = Splitter("Splitter1")->sizes();
  Splitter("Splitter3")->setSizes({300, 250});
  const QList<int> list_and_page = Splitter("Splitter3")->sizes();
  Header()->resizeSection(static_cast<int>(Column::Desc), 222);
  Header()->moveSection(2, 6);  // dragged by its header
  const QList<int> order = Order();
  ClickHeader(static_cast<int>(Column::Cln));
  ClickHeader(static_cast<int>(Column::Cln));  // again: descending
  ASSERT_EQ(form->SortColumn(), static_cast<int>(Column::Cln));
  ASSERT_EQ(form->SortDirection(), -1);
  Child<QSlider>("TrackBar1")->setValue(37);
  auto* graph = Child<TXYGraph>("XYGraph1");
  graph->PopupMenu2()->findChild<QAction*>("F1")->trigger();
  ASSERT_EQ(GraphInterval(), 50);
  const QRect geometry = form->geometry();

  EndAndStartAgain();
  EXPECT_EQ(form->geometry(), geometry);
  EXPECT_EQ(Splitter("Splitter1")->sizes(), sides);
  EXPECT_EQ(Splitter("Splitter3")->sizes(), list_and_page);
  EXPECT_EQ(Header()->sectionSize(static_cast<int>(Column::Desc)), 222);
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(form->SortColumn(), static_cast<int>(Column::Cln));
  EXPECT_EQ(form->SortDirection(), -1);
  EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 37);
  EXPECT_EQ(session->Player().Volume(), 37);
  EXPECT_EQ(GraphInterval(), 50);
  EXPECT_FALSE(BrowserPane()->isHidden());

  // The browser pane hidden: it stays hidden, and shown again it has the size it had.
  Trigger("ActionBrowserONOFF");
  ASSERT_TRUE(BrowserPane()->isHidden());
  EndAndStartAgain();
  EXPECT_TRUE(BrowserPane()->isHidden());
  Trigger("ActionBrowserONOFF");
  EXPECT_FALSE(BrowserPane()->isHidden());
  QTest::qWait(20);
  EXPECT_EQ(Splitter("Splitter3")->sizes(), list_and_page);

  // Its own file, apart from the rules.
  QFile file(QString::fromStdString(StateFile()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Window]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Volume=37")) << text.toStdString();
  QFile rules(QString::fromStdString(EventsFileName(session->Folders().ProgramFolder)));
  if (rules.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(rules.readAll().contains("Volume"));
  }
}

TEST_F(WindowStateTest, ABadFileGivesTheDefaults) {
  // The defaults of a first start, for comparison.
  ShowAndWait();
  const QRect geometry = form->geometry();
  const QList<int> sides = Splitter("Splitter1")->sizes();
  QList<int> widths;
  for (int column = 0; column < kColumnCount; ++column) widths << Header()->sectionSize(column);
  const QList<int> order = Order();
  form.reset();
  const std::string path = StateFile();
  for (const std::string& bad : {std::string("\xff\xfe\x00garbage[[[=\n=\n", 16), std::string("[Window\nGeometry=%%%\n")}) {
    std::ofstream(path, std::ios::binary) << bad;
    form = std::make_unique<TForm1>(*session);
    form->show();
    QTest::qWait(20);
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(Splitter("Splitter1")->sizes(), sides);
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(session->Player().Volume(), TStreamPlayer::kDefaultVolume);
    EXPECT_EQ(form->SortColumn(), 0);
    EXPECT_EQ(form->SortDirection(), 1);
    EXPECT_FALSE(BrowserPane()->isHidden());
    EXPECT_EQ(GraphInterval(), 500);
    form.reset();
  }
}

TEST(WindowStateValuesTest, EachBadValueGivesItsDefaultAlone) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/window.ini";
  const std::string widths = "60 120 100 200 50 50 50 80 90 40 60 40 40 40 60 120 60 60";
  const std::string order = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17";
  const struct {
    std::string lines;
    bool volume, sort, widths, order, graph, shown, sides;
  } cases[] = {
      {"[Player]\nVolume=37\n[List]\nSortColumn=4\nSortDirection=-1\nColumnWidths=" + widths + "\nColumnOrder=" +
           order + "\n[Graph]\nIntervalMs=50\n[Window]\nBrowserShown=false\nSides=500 250\n",
       true, true, true, true, true, true, true},
      {"[Player]\nVolume=101\n", false, false, false, false, false, false, false},
      {"[Player]\nVolume=-1\n[List]\nSortColumn=18\nSortDirection=1\n", false, false, false, false, false, false, false},
      {"[List]\nSortColumn=3\nSortDirection=0\n", false, false, false, false, false, false, false},
      {"[List]\nColumnWidths=60 120\nColumnOrder=0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 16\n", false, false, false,
       false, false, false, false},
      {"[List]\nColumnWidths=" + widths.substr(0, widths.size() - 2) + "0\n", false, false, false, false, false,
       false, false},
      {"[Graph]\nIntervalMs=7\n[Window]\nBrowserShown=yes\nSides=0 0\n", false, false, false, false, false, false,
       false},
      {"[Window]\nSides=a b\n", false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::trunc) << c.lines;
    std::string error;
    const TWindowState state = TWindowState::Read(path, error);
    EXPECT_EQ(error, "") << c.lines;
    EXPECT_EQ(state.Volume.has_value(), c.volume) << c.lines;
    EXPECT_EQ(state.SortColumn.has_value() && state.SortDirection.has_value(), c.sort) << c.lines;
    EXPECT_EQ(state.ColumnWidths.has_value(), c.widths) << c.lines;
    EXPECT_EQ(state.ColumnOrder.has_value(), c.order) << c.lines;
    EXPECT_EQ(state.GraphIntervalMs.has_value(), c.graph) << c.lines;
    EXPECT_EQ(state.BrowserShown.has_value(), c.shown) << c.lines;
    EXPECT_EQ(state.Sides.has_value(), c.sides) << c.lines;
  }
  // Written and read back.
  TWindowState state;
  state.Volume = 12;
  state.ColumnOrder = QList<int>{17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  state.Geometry = QByteArray("\x01\x02=+/", 5);
  ASSERT_EQ(state.Write(path), "");
  std::string error;
  const TWindowState read = TWindowState::Read(path, error);
  EXPECT_EQ(read.Volume, state.Volume);
  EXPECT_EQ(read.ColumnOrder, state.ColumnOrder);
  EXPECT_EQ(read.Geometry, state.Geometry);
  EXPECT_FALSE(read.SortColumn.has_value());
  // Not a regular file: nothing is read or written, and the reason is said.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(TWindowState::Read(path, error).Volume.has_value());
  EXPECT_NE(error, "");
  EXPECT_NE(state.Write(path), "");
}

TEST_F(WindowStateTest, TheColumnsStartWideEnoughForTheirHeaders) {
  ShowAndWait();
  for (int column = 0; column < kColumnCount; ++column)
    EXPECT_GE(Header()->sectionSize(column), Header()->sectionSizeHint(column)) << column;
}

}  // namespace
}  // namespace tavimo
