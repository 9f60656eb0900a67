// SPDX-License-Identifier: GPL-3.0-or-later
// The main window against the headline fixture server on loopback (offscreen platform):
// the first download on show, rows in table order, selection and the detail panel across
// refreshes, column-click sorting and the highlight after it, the scroll place across a
// refresh, the status panels, exceptions escaping handlers, the menus, 再生 and 録音
// following the player and the recorder (an icecast2 stream, a stalled one), shutdown
// waiting for a running download, and the keyboard: the Tab order, the row keys, Return and
// a double click playing a row, Space and the shortcuts on 再生 and 録音.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/mpris/mpris_service.h"
#include "app/recordings/recordings_dlg.h"
#include "app/window/form1.h"
#include "app/served_window.h"
#include "app/window_fixture.h"
#include "fixtures/silent_server.h"
#include "directory/headline_builder.h"
#include "fixtures/busy_table.h"
#include "fixtures/bursty_stream_server.h"
#include "fixtures/child_process.h"
#include "fixtures/focus_keys.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "fixtures/read_fixture.h"
#include "text/qt/qt_text.h"
#include "stationlist/station_fixture.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

using ::testing::ElementsAre;
using fixtures::FocusName;
using fixtures::HeadlineServer;
using fixtures::Press;
using testing::Headline;
using testing::Named;

constexpr int kBoundMs = 20000;  // every wait below ends by then

// The window of the server's directory, its program folder a folder of the test's own.
class Form1Test : public testing::ServedWindowTest {
 protected:
  static QString U(const char* utf8) { return QString::fromUtf8(utf8); }
};

TEST_F(Form1Test, TheFirstDownloadStartsWhenTheWindowIsShown) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));
  EXPECT_FALSE(session->ListThreadRunning());
  EXPECT_EQ(form->windowTitle(), "Tavimo");
  form->show();
  // The download is under way before any event is handled; its merge waits for them.
  EXPECT_TRUE(session->ListThreadRunning());
  ShowAndWait();
  // New stations stand in reverse headline order, numbered from 0.
  EXPECT_EQ(Column(1), QStringList({U("アニソン十番勝負"), U("朝のニュース＆トーク"),
                                    U("深夜のソフトな音楽ラジオ")}));
  EXPECT_EQ(Column(0), QStringList({"0", "1", "2"}));
  EXPECT_EQ(Cell(1, 9), "8010");
  EXPECT_EQ(Cell(1, 17), QString::fromStdString(session->Table().Key(1)));
  EXPECT_TRUE(Child<TStatusBar>("StatusBar2")->Panel(3)->text().startsWith(U("最終更新：")));
}

TEST_F(Form1Test, SelectingARowFillsTheDetailPanel) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));
  ShowAndWait();
  EXPECT_EQ(form->SelectedStation(), nullptr);
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), U("番組名"));
  ClickRow(1);
  EXPECT_EQ(form->SelectedStation(), &session->Table().Record(1));
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(1));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), U("朝のニュース＆トーク"));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo2->toPlainText(), U("トーク"));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo3->toPlainText(), U("能登からお届けします"));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo4->toPlainText(), "");
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->ListView2->topLevelItemCount(), 17);
  EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), "http://st2.example.jp/");
  EXPECT_FALSE(Child<QToolButton>("ToolRecord")->isChecked());

  session->Table().Record(2).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  Child<TBrowserPane>("Panel4")->hide();  // a hidden browser pane loads nothing
  ClickRow(2);
  EXPECT_TRUE(Child<QToolButton>("ToolRecord")->isChecked());
  EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), "http://st2.example.jp/");
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), U("深夜のソフトな音楽ラジオ"));
}

TEST_F(Form1Test, ARefreshKeepsTheSelectionOnTheSameStation) {
  server->Serve(Headline({Named("a"), Named("b"), Named("c")}));
  ShowAndWait();
  ASSERT_EQ(Column(1), QStringList({"c", "b", "a"}));
  ClickRow(1);
  const std::string key = form->SelectedKey();
  testing::StationLines b = Named("b");
  b.more = {{"SONG", "new song"}};
  server->Serve(Headline({Named("x"), Named("a"), b, Named("c")}));
  Child<TBrowserPane>("Panel4")->Navigate("about:marker");
  RefreshAndWait();
  // Selected again with the same key: the panel is refreshed, the page is not reloaded.
  EXPECT_EQ(Child<TBrowserPane>("Panel4")->LastNavigation(), "about:marker");
  ASSERT_EQ(Column(1), QStringList({"x", "c", "b", "a"}));
  EXPECT_EQ(SelectedRows(), QList<int>({2}));
  EXPECT_EQ(form->SelectedKey(), key);
  EXPECT_EQ(form->SelectedStation(), &session->Table().Record(2));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo4->toPlainText(), "new song");
}

TEST_F(Form1Test, ARemovedSelectedStationClearsTheSelectionButNotThePanel) {
  server->Serve(Headline({Named("a"), Named("b"), Named("c")}));
  ShowAndWait();
  ClickRow(1);
  {
    const QSignalBlocker as_if_playing(Child<QToolButton>("ToolPlay"));  // no stream is opened
    Child<QToolButton>("ToolPlay")->setChecked(true);
  }
  server->Serve(Headline({Named("a"), Named("c")}));
  RefreshAndWait();
  EXPECT_EQ(Column(1), QStringList({"c", "a"}));
  EXPECT_EQ(form->SelectedStation(), nullptr);
  EXPECT_EQ(form->SelectedKey(), "");
  EXPECT_FALSE(Child<QToolButton>("ToolPlay")->isChecked());
  EXPECT_TRUE(SelectedRows().isEmpty());
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), "b");
}

TEST_F(Form1Test, ColumnClicksSortAscendingDescendingAscending) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));  // CLN 3, 12, 0
  ShowAndWait();
  ClickRow(0);
  const std::string chosen = form->SelectedKey();
  ClickHeader(4);
  EXPECT_EQ(Column(4), QStringList({"0", "3", "12"}));
  ClickHeader(4);
  EXPECT_EQ(Column(4), QStringList({"12", "3", "0"}));
  EXPECT_EQ(form->SortDirection(), -1);
  // The order survives a refresh.
  RefreshAndWait();
  EXPECT_EQ(Column(4), QStringList({"12", "3", "0"}));
  ClickHeader(4);
  EXPECT_EQ(Column(4), QStringList({"0", "3", "12"}));
  EXPECT_EQ(form->SortColumn(), 4);
  EXPECT_EQ(form->SortDirection(), 1);
  // The highlight follows the chosen station through every sort.
  EXPECT_EQ(SelectedRows(), QList<int>({0}));
  EXPECT_EQ(form->SelectedKey(), chosen);
  // Column 0 gives the order the last merge left: the refresh renumbered the table while it
  // stood by listeners, descending.
  ClickHeader(0);
  EXPECT_EQ(Column(4), QStringList({"12", "3", "0"}));
}

TEST_F(Form1Test, AfterASortTheHighlightIsOnTheSelectedStationAndInSight) {
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < 60; ++i) {
    testing::StationLines station = Named("s" + std::to_string(i));
    station.more = {{"CLN", std::to_string(i)}};
    stations.push_back(station);
  }
  server->Serve(Headline(stations));
  ShowAndWait();
  auto* list = Child<QTableView>("ListView1");
  ClickRow(1);
  const std::string chosen = form->SelectedKey();
  const QString chosen_name = Cell(1, 1);
  for (int click = 0; click < 3; ++click) {
    ClickHeader(4);
    ASSERT_EQ(SelectedRows().size(), 1) << click;
    const int row = SelectedRows().front();
    EXPECT_EQ(Cell(row, 17), QString::fromStdString(chosen)) << click;
    EXPECT_EQ(Cell(row, 1), chosen_name) << click;
    EXPECT_EQ(list->currentIndex().row(), row) << click;
    EXPECT_EQ(form->SelectedKey(), chosen) << click;
    EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), chosen_name) << click;
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 1))))
        << click;
  }
  // The merge's own sort too.
  RefreshAndWait();
  ASSERT_EQ(SelectedRows().size(), 1);
  EXPECT_EQ(Cell(SelectedRows().front(), 17), QString::fromStdString(chosen));
}

// A window whose merge is long enough for the list to lay out its hidden rows, as a large
// directory's merge is.
class LongMergeForm1 : public TForm1 {
 public:
  using TForm1::TForm1;
  void HideRows() override {
    TForm1::HideRows();
    findChild<QTableView*>(QStringLiteral("ListView1"))->doItemsLayout();
  }
};

class Form1LongMergeTest : public ::testing::Test,
                           protected testing::ServedWindowServers,
                           public testing::WindowFixture<LongMergeForm1> {
 protected:
  Form1LongMergeTest() : WindowFixture(Options()) {}
  bool RequestsDone(int count) {
    return server->RequestCount() >= count && !session->ListThreadRunning();
  }
};

TEST_F(Form1LongMergeTest, ARefreshWithoutSelectionKeepsTheScrollPosition) {
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < 200; ++i) stations.push_back(Named("s" + std::to_string(i)));
  server->Serve(Headline(stations));
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsDone(1); }, kBoundMs));
  QScrollBar* bar = Child<QTableView>("ListView1")->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 50);
  bar->setValue(bar->maximum() / 2);
  const int place = bar->value();
  ASSERT_GT(place, 0);
  for (int refresh = 0; refresh < 2; ++refresh) {
    const int before = server->RequestCount();
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestsDone(before + 1); }, kBoundMs));
    EXPECT_EQ(bar->value(), place) << refresh;
    EXPECT_TRUE(Child<QTableView>("ListView1")->selectionModel()->selectedRows().isEmpty());
  }
}

TEST_F(Form1Test, StatusPanelsShowCountsListenersAndRecordings) {
  std::vector<testing::StationLines> stations;
  for (int i = 0; i < 8; ++i) {
    testing::StationLines station = Named("s" + std::to_string(i));
    station.more = {{"CLN", i == 7 ? "many" : std::to_string(i)}};
    stations.push_back(station);
  }
  server->Serve(Headline(stations));
  ShowAndWait();
  form->UpdateStatus();
  EXPECT_EQ(Child<TStatusBar>("StatusBar2")->Panel(0)->text(), U("番組数：8"));
  EXPECT_EQ(Child<TStatusBar>("StatusBar2")->Panel(1)->text(), U("総リスナー数：21"));
  EXPECT_EQ(Child<TStatusBar>("StatusBar2")->Panel(2)->text(), U("録音中：0 (Remain:5)"));
  for (int i = 0; i < 7; ++i)
    session->Table().Record(i).SetRecorder(std::make_shared<testing::FakeRecorder>(true));
  // Timer4 writes the panels once a second.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Child<TStatusBar>("StatusBar2")->Panel(2)->text() == U("録音中：7 (Remain:-2)"); }, kBoundMs));
}

TEST_F(Form1Test, AnExceptionInAHandlerEndsInPanelFive) {
  QTimer::singleShot(0, form.get(), [] { throw std::runtime_error(Utf8ToCp932("失敗しました")); });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Child<TStatusBar>("StatusBar2")->Panel(5)->text() == U("失敗しました"); }, kBoundMs));
  // The program goes on.
  server->Serve(Headline({Named("a")}));
  ShowAndWait();
  EXPECT_EQ(Column(1), QStringList({"a"}));
}

// "-" marks a command whose window is not built: shown, but disabled rather than silent.
TEST_F(Form1Test, MenusHoldTheCommandsInOrder) {
  QStringList menus;
  for (QAction* menu : Child<QMenuBar>("ActionMainMenuBar1")->actions()) {
    QStringList entry{menu->text()};
    for (QAction* command : menu->menu()->actions())
      entry << command->text() + (command->icon().isNull() ? "" : "*") +
                   (command->isEnabled() ? "" : "-");
    menus << entry.join('|');
  }
  EXPECT_EQ(menus, QStringList({
                       U("ファイル(&F)|終了(&X)*"),
                       U("編集(&E)|検索(&S)...*|選択ラジオの情報をコピー(&C)...*|"
                         "選択ラジオの情報をすべてコピー(&E)*"),
                       U("ツール(&T)|イベント設定(&E)...*|番組表を更新(&R)*|"
                         "一言メッセージ(&M)...*|ブラウザのON/OFF(&B)||放送履歴(&H)...|録音一覧(&W)..."),
                       U("ヘルプ(&H)|ねとらじトップへ(&L)...|ヘッドラインのソースを見る(&V)...|"
                         "作者サイトへ(&A)...|バージョン情報(&I)..."),
                   }));
  EXPECT_EQ(Child<QSystemTrayIcon>("TrayIcon1")->toolTip(), "Tavimo");
  EXPECT_TRUE(Child<QSystemTrayIcon>("TrayIcon1")->isVisible());
  EXPECT_EQ(session->Folders().RecordingFolder, session->Folders().ProgramFolder + "Rec/");
  EXPECT_FALSE(std::filesystem::exists(session->Folders().RecordingFolder));  // start-up creates no Rec
  EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 50);
  EXPECT_TRUE(Child<QToolButton>("ToolPlay")->isCheckable());
  EXPECT_TRUE(Child<QToolButton>("ToolRecord")->isCheckable());
  EXPECT_EQ(Child<QTimer>("Timer1")->interval(), 30000);
  EXPECT_EQ(Child<QTimer>("Timer3")->interval(), 500);
  EXPECT_EQ(Child<QTimer>("Timer4")->interval(), 1000);
}

TEST_F(Form1Test, ThePlayButtonSpringsBackWithoutASelection) {
  QTest::mouseClick(Child<QToolButton>("ToolPlay"), Qt::LeftButton);
  EXPECT_FALSE(Child<QToolButton>("ToolPlay")->isChecked());
}

TEST_F(Form1Test, AScreenReadersToggleActionPressesPlayAsAClickDoes) {
  HeadlineServer stream;  // answers, but with nothing a player can decode
  stream.Serve("not a stream");
  server->Serve(Headline({{"s", "127.0.0.1", std::to_string(stream.Port()), "/live"}}));
  ShowAndWait();
  QAccessibleActionInterface* play =
      QAccessible::queryAccessibleInterface(Child<QToolButton>("ToolPlay"))->actionInterface();
  ASSERT_NE(play, nullptr);
  play->doAction(QAccessibleActionInterface::toggleAction());  // nothing selected
  EXPECT_FALSE(Child<QToolButton>("ToolPlay")->isChecked());
  ClickRow(0);
  play->doAction(QAccessibleActionInterface::toggleAction());
  auto* button = Child<QToolButton>("ToolPlay");
  EXPECT_TRUE(button->isChecked());
  // While the stream opens the button says so; the failed open ends that and is shown.
  EXPECT_EQ(button->accessibleDescription(), QStringLiteral("接続中…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() != TPlayState::Connecting; }, kBoundMs));
  // Nothing sounds: the button is up, no row is marked, and panel 5 says why.
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(button->accessibleDescription(), QString());
  EXPECT_TRUE(Child<TStatusBar>("StatusBar2")->Panel(5)->text().startsWith(U("ストリームを開けません: ")))
      << Child<TStatusBar>("StatusBar2")->Panel(5)->text().toStdString();
  EXPECT_EQ(session->Player().PlayingKey(), "");
  EXPECT_FALSE(form->ListModel().data(form->ListModel().index(0, 0), TStationListModel::PlayingRole).toBool());
  // The next toggle presses it again, as for a button that is up.
  play->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(button->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isChecked(); }, kBoundMs));
}

TEST_F(Form1Test, WhileSoundPlaysThePlayButtonStaysDownAfterTheStationLeavesAndReleasingStops) {
  fixtures::IcecastServer icecast;
  const std::string port = std::to_string(icecast.Port());
  server->Serve(Headline({{"live", "127.0.0.1", port, fixtures::IcecastServer::kMp3Mount, {{"TYPE", "audio/mpeg"}}},
                          Named("other")}));
  ShowAndWait();
  ClickRow(static_cast<int>(Column(1).indexOf("live")));
  auto* play = Child<QToolButton>("ToolPlay");
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  const TStreamHandle stream = session->Player().PlayStream();
  EXPECT_EQ(session->Player().PlayingKey(), form->SelectedKey());

  server->Serve(Headline({Named("other")}));  // the playing station leaves the headline
  RefreshAndWait();
  EXPECT_EQ(form->SelectedStation(), nullptr);
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(session->Player().State(), TPlayState::Playing);
  EXPECT_NE(session->Player().Engine().ChannelIsActive(stream), TChannelState::Stopped);

  QTest::mouseClick(play, Qt::LeftButton);  // nothing selected: releasing still stops the sound
  EXPECT_FALSE(play->isChecked());
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_EQ(session->Player().PlayingKey(), "");
  EXPECT_EQ(session->Player().Engine().ChannelIsActive(stream), TChannelState::Stopped);
}

// A stream that stops sending, and one that is lost and comes back: the last panel and 再生
// say what the player waits for, 再生 stays down, and the row's mark, which shows only while
// sound plays, comes back when it plays again.
TEST_F(Form1Test, WaitingForDataAndReconnectingShowInTheLastPanelWithTheButtonDown) {
  fixtures::BurstyStreamServer stream({std::chrono::milliseconds(0), std::chrono::milliseconds(0), 16,
                                       fixtures::BurstyStreamServer::kBytesPerSecond});
  server->Serve(Headline({{"live", "127.0.0.1", std::to_string(stream.Port()),
                           fixtures::BurstyStreamServer::kMount, {{"TYPE", "audio/mpeg"}}}}));
  ShowAndWait();
  ClickRow(0);
  auto* play = Child<QToolButton>("ToolPlay");
  const QLabel* last_panel = Child<TStatusBar>("StatusBar2")->Panel(TStatusBar::kPanelCount - 1);
  const auto marked = [&] {
    return form->ListModel().data(form->ListModel().index(0, 0), TStationListModel::PlayingRole).toBool();
  };
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));

  stream.Stall();
  EXPECT_TRUE(QTest::qWaitFor([&] { return last_panel->text() == U("受信待ち…"); }, kBoundMs))
      << last_panel->text().toStdString();
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(play->accessibleDescription(), U("受信待ち…"));
  EXPECT_FALSE(marked());
  stream.Resume();
  EXPECT_TRUE(QTest::qWaitFor([&] { return last_panel->text().isEmpty(); }, kBoundMs))
      << last_panel->text().toStdString();
  EXPECT_EQ(session->Player().State(), TPlayState::Playing);

  stream.Refuse(true);
  stream.DropListeners();
  EXPECT_TRUE(QTest::qWaitFor([&] { return last_panel->text().startsWith(U("再接続中… (")); }, kBoundMs))
      << last_panel->text().toStdString();
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(play->accessibleDescription(), U("再接続中…"));
  EXPECT_FALSE(marked());
  stream.Refuse(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, 60000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return last_panel->text().isEmpty(); }, kBoundMs))
      << last_panel->text().toStdString();
  EXPECT_TRUE(play->isChecked());
  EXPECT_TRUE(marked());

  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_FALSE(marked());
}

TEST_F(Form1Test, TheRecordButtonAndTheRowsMarkFollowTheRecorder) {
  auto stream = std::make_unique<HeadlineServer>();  // the body, then nothing: a stalled stream
  stream->Serve("x", HeadlineServer::Mode::Stall);
  const int free_port = fixtures::FreeLoopbackPort();
  server->Serve(Headline({{"live", "127.0.0.1", std::to_string(stream->Port()), "/live", {{"TYPE", "audio/mpeg"}}},
                          {"gone", "127.0.0.1", std::to_string(free_port), "/x", {{"TYPE", "audio/mpeg"}}}}));
  ShowAndWait();
  auto* record = Child<QToolButton>("ToolRecord");
  const auto row_of = [&](const char* name) { return static_cast<int>(Column(1).indexOf(name)); };
  const auto marked = [&](int row) {
    return form->ListModel().data(form->ListModel().index(row, 0), TStationListModel::RecordingRole).toBool();
  };

  // A recording that fails at once: the button comes up on the recorder's next tick.
  ClickRow(row_of("gone"));
  QTest::mouseClick(record, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !record->isChecked(); }, 3000));

  // Released and pressed again while the old recording still ends: the new one follows it.
  ClickRow(row_of("live"));
  const TLadioClass* live = form->SelectedStation();
  QTest::mouseClick(record, Qt::LeftButton);
  ASSERT_TRUE(record->isChecked());
  const auto first = live->Recorder();
  QTest::mouseClick(record, Qt::LeftButton);
  QTest::mouseClick(record, Qt::LeftButton);
  EXPECT_TRUE(record->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->Recorder() != first && live->IsRecording(); }, kBoundMs));
  EXPECT_TRUE(record->isChecked());
  EXPECT_FALSE(first->Running());

  // A recording that ends by itself (the server goes): the button comes up and the mark goes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked(row_of("live")); }, kBoundMs));
  QSignalSpy repaints(&form->ListModel(), &QAbstractItemModel::dataChanged);
  stream.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !live->IsRecording(); }, kBoundMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !record->isChecked() && repaints.count() > 0; }, 3000));
  EXPECT_FALSE(marked(row_of("live")));
}

// While a merge holds the table, a press of 再生, 録音, the recordings window's stop and MPRIS
// Play each return to the event loop at once, and each is carried out, in order, once the table is free.
TEST_F(Form1Test, PressesDuringAMergeReturnAtOnceAndAreCarriedOutWhenTheTableIsFree) {
  auto stream = std::make_unique<HeadlineServer>();  // the body, then nothing: a stalled stream
  stream->Serve("x", HeadlineServer::Mode::Stall);
  server->Serve(Headline({{"live", "127.0.0.1", std::to_string(stream->Port()), "/live", {{"TYPE", "audio/mpeg"}}}}));
  ShowAndWait();
  ClickRow(RowOf("live"));
  const TLadioClass* live = form->SelectedStation();
  ASSERT_NE(live, nullptr);
  auto* play = Child<QToolButton>("ToolPlay");
  auto* record = Child<QToolButton>("ToolRecord");
  Trigger("ActionRecordings");
  auto* recordings = form->findChild<TRecordingsDlg*>();
  ASSERT_NE(recordings, nullptr);

  const auto returns_at_once = [](const std::function<void()>& press) {
    const auto start = std::chrono::steady_clock::now();
    press();
    return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20);
  };
  {
    fixtures::BusyTable merge(session->Table());
    const auto held_since = std::chrono::steady_clock::now();
    EXPECT_TRUE(returns_at_once([&] { QTest::mouseClick(record, Qt::LeftButton); }));
    EXPECT_TRUE(returns_at_once([&] { QTest::mouseClick(play, Qt::LeftButton); }));
    EXPECT_TRUE(form->TableTasks().Waiting());
    // Nothing is carried out while the table is held, and the presses stay down.
    QTest::qWait(100);
    EXPECT_EQ(live->Recorder(), nullptr);
    EXPECT_EQ(session->Player().State(), TPlayState::Idle);
    EXPECT_TRUE(play->isChecked());
    std::this_thread::sleep_until(held_since + std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->IsRecording(); }, kBoundMs));
  EXPECT_TRUE(record->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return session->Player().State() != TPlayState::Idle; }, kBoundMs));
  EXPECT_TRUE(play->isChecked());

  // The recordings window's stop, pressed while the table is held, ends the recording after.
  ASSERT_TRUE(QTest::qWaitFor([&] { return recordings->Model().rowCount() == 1; }, kBoundMs));
  auto* list = recordings->findChild<QTableView*>();
  list->setCurrentIndex(recordings->Model().index(0, 0));
  auto* stop = recordings->findChild<QPushButton*>(QStringLiteral("Stop"));
  ASSERT_NE(stop, nullptr);
  {
    fixtures::BusyTable merge(session->Table());
    EXPECT_TRUE(returns_at_once([&] { QTest::mouseClick(stop, Qt::LeftButton); }));
    QTest::qWait(100);
    EXPECT_FALSE(std::dynamic_pointer_cast<TDownloadThread>(live->Recorder())->StopRequested());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !live->IsRecording(); }, kBoundMs));
  QTest::mouseClick(play, Qt::LeftButton);  // the sound stops as the table is free
  EXPECT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Idle; }, kBoundMs));

  // MPRIS Play with nothing kept plays the selection as 再生 does, once the table is free.
  {
    fixtures::BusyTable merge(session->Table());
    EXPECT_TRUE(returns_at_once([&] { session->Mpris().Play(); }));
    QTest::qWait(100);
    EXPECT_EQ(session->Player().State(), TPlayState::Idle);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return session->Player().State() != TPlayState::Idle; }, kBoundMs));
  EXPECT_TRUE(play->isChecked());
}

TEST_F(Form1Test, WhileAStreamOpensTheWindowPaintsAndDestroyingItIsClean) {
  SilentServer silent(std::chrono::seconds(4));  // accepts, then sends nothing for 4 s
  server->Serve(Headline({{"s", "127.0.0.1", std::to_string(silent.Port()), "/live"}}));
  ShowAndWait();
  ClickRow(0);
  auto* play = Child<QToolButton>("ToolPlay");
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Accepted() == 1; }, kBoundMs));
  ASSERT_EQ(session->Player().State(), TPlayState::Connecting);
  EXPECT_EQ(play->accessibleDescription(), QStringLiteral("接続中…"));
  // The window answers meanwhile: a repaint asked for now is done, and a timer fires.
  bool ticked = false;
  QTimer::singleShot(50, [&] { ticked = true; });
  form->repaint();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 1000));
  EXPECT_EQ(session->Player().State(), TPlayState::Connecting);
  // Pressing again gives the attempt up.
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_FALSE(play->isChecked());
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_TRUE(QTest::qWaitFor([&] { return silent.ClosedByClient() == 1; }, kBoundMs));
  // A new attempt, and the window destroyed while it opens; the session ends it.
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.Accepted() == 2; }, kBoundMs));
  form.reset();
  QTest::qWait(200);  // what the engine reports now finds no window
  session->End();
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
}

TEST_F(Form1Test, ClosingDuringAStalledDownloadCancelsItAndChangesNothing) {
  // The server sends the headline and then holds the connection open for ever; only the
  // shutdown's cancel can end the download. The watchdog keeps a failure from hanging.
  server->Serve(fixtures::ReadFixture("headline_normal.dat"), HeadlineServer::Mode::Stall);
  form->show();
  ASSERT_TRUE(server->WaitForRequests(1, std::chrono::milliseconds(kBoundMs)));
  ASSERT_TRUE(session->ListThreadRunning());
  form->close();
  bool watchdog_fired = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdog_fired = true;
    server.reset();
  });
  watchdog.start(kBoundMs);
  session->End();
  EXPECT_FALSE(watchdog_fired);
  EXPECT_FALSE(session->ListThreadRunning());
  EXPECT_EQ(session->Table().Count(), 0);  // a cancelled download merges nothing
  form.reset();
}

using testing::StepObservingForm1;
using testing::WaitForFirstStep;

TEST_F(Form1Test, TheEndWhileTheMergeWaitsForAStepWaitsForTheMerge) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));
  testing::WindowFixture<StepObservingForm1> observed(Options());
  observed.form->show();
  // No events are handled here, so the merge stays at its first step until the end.
  ASSERT_TRUE(WaitForFirstStep(*observed.form));
  observed.form->close();
  observed.session->End();
  EXPECT_FALSE(observed.session->ListThreadRunning());
  EXPECT_EQ(observed.session->Table().Count(), 3);  // the merge finished before the end went on
}

TEST_F(Form1Test, DestroyingTheWindowWhileTheMergeWaitsForAStepIsClean) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));
  testing::WindowFixture<StepObservingForm1> observed(Options());
  observed.form->show();
  ASSERT_TRUE(WaitForFirstStep(*observed.form));
  observed.form.reset();  // the merge's steps run, and paint, before the widgets go
  EXPECT_FALSE(observed.session->ListThreadRunning());
  EXPECT_EQ(observed.session->Table().Count(), 3);
}

// --- keyboard use

class Form1KeysTest : public Form1Test {
 protected:
  void ShowActiveAndWait() {
    ShowAndWait();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void SelectByKeys(int row) {
    Child<QTableView>("ListView1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Home);
    for (int i = 0; i < row; ++i) Press(Qt::Key_Down);
    ASSERT_EQ(form->SelectedKey(), session->Table().Key(row));
  }
  bool Plays(int row) {
    return session->Player().State() == TPlayState::Playing &&
           session->Player().PlayingKey() == session->Table().Key(row);
  }
};

TEST_F(Form1KeysTest, TabAndShiftTabWalkTheListTheFieldListTheButtonsAndTheSlider) {
  server->Serve(Headline({Named("a"), Named("b"), Named("c")}));
  ShowActiveAndWait();
  EXPECT_EQ(FocusName(), "ListView1");
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(1));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), "b");
  const QStringList chain{"ListView2", "ToolWMPPlay", "ToolPlay", "ToolRecord", "TrackBar1", "Edit1"};
  for (const QString& next : chain) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), next);
  }
  // Through the browser pane's controls and back round to the list, and the same way back.
  auto* pane = Child<QWidget>("Panel4");
  const auto walk_pane_to = [&](const char* end, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    for (int step = 0; step < 12 && FocusName() != end; ++step) {
      EXPECT_TRUE(pane->isAncestorOf(QApplication::focusWidget())) << FocusName().toStdString();
      Press(key, modifiers);
    }
    EXPECT_EQ(FocusName(), end);
  };
  walk_pane_to("ListView1", Qt::Key_Tab, {});
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  walk_pane_to("TrackBar1", Qt::Key_Backtab, Qt::ShiftModifier);
  for (qsizetype i = chain.size() - 3; i >= -1; --i) {
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), i >= 0 ? chain[i] : QString("ListView1"));
  }
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(1));  // Tab never changed the station
  Press(Qt::Key_End);  // the last row, and the panel shows it
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(2));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), "a");
  // The slider follows the arrows and the Page keys.
  Child<QSlider>("TrackBar1")->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Right);
  EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 51);
  Press(Qt::Key_PageDown);
  EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 41);
}

TEST_F(Form1KeysTest, TheListsContextMenuSortsAsAHeaderClickDoes) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));  // CLN 3, 12, 0
  ShowActiveAndWait();
  SelectByKeys(0);
  const std::string chosen = form->SelectedKey();
  // Shift+F10, then リスナ, the fifth item, with the arrows.
  const auto sort_by_listeners = [&] {
    Press(Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->isVisible();
    }));
    ASSERT_EQ(menu->actions().at(4)->text(), QStringLiteral("リスナで並べ替え"));
    for (int step = 0; step < 5; ++step) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  };
  sort_by_listeners();
  EXPECT_EQ(Column(4), QStringList({"0", "3", "12"}));
  sort_by_listeners();
  EXPECT_EQ(Column(4), QStringList({"12", "3", "0"}));
  EXPECT_EQ(form->SortColumn(), 4);
  EXPECT_EQ(form->SortDirection(), -1);
  EXPECT_EQ(form->SelectedKey(), chosen);
  ASSERT_EQ(SelectedRows().size(), 1);
  EXPECT_EQ(Cell(SelectedRows().front(), 17), QString::fromStdString(chosen));
  EXPECT_EQ(FocusName(), "ListView1");  // back where the keys left it
}

// Ctrl+F opens 検索 with the text focused, again after a search and a step to a station;
// F5 refreshes at once; Shift+F10 opens the field list's menu.
TEST_F(Form1KeysTest, CtrlFSearchesF5RefreshesAndShiftF10OpensTheFieldListsMenu) {
  server->Serve(Headline({Named("a"), Named("b")}));
  ShowActiveAndWait();
  SelectByKeys(0);

  const int requests = server->RequestCount();
  server->Serve(Headline({Named("a"), Named("b"), Named("c")}));
  QSignalSpy refreshed(Child<QAction>("ActionRefresh"), &QAction::triggered);
  Press(Qt::Key_F5);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return server->RequestCount() > requests && !session->ListThreadRunning();
  }, kBoundMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Column(1).size() == 3; }, kBoundMs));

  auto* fields = Child<QTreeWidget>("ListView2");
  fields->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Down);
  Press(Qt::Key_F10, Qt::ShiftModifier);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }, kBoundMs));
  EXPECT_EQ(menu->actions().at(0)->objectName(), "C1");
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));

  Child<QTableView>("ListView1")->setFocus();
  Press(Qt::Key_F, Qt::ControlModifier);
  auto* search = form->findChild<QDialog*>("QueryDlg");
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return FocusName() == "Edit1" && QApplication::focusWidget()->window() == search;
  }, kBoundMs)) << FocusName().toStdString();
  // Beside the main window where the screen has room: it does not cover the list.
  const int room = search->screen()->availableGeometry().width();
  if (room >= form->frameGeometry().width() + search->frameGeometry().width()) {
    EXPECT_FALSE(search->frameGeometry().intersects(form->frameGeometry()));
  }
  Press(Qt::Key_B);
  Press(Qt::Key_Return);
  auto* results = search->findChild<QTableView*>("ListView1");
  ASSERT_EQ(results->model()->rowCount(), 1);
  results->setFocus();
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);  // to the station
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), "b");
  // Open already: the command (Ctrl+F's) gives the text the dialog's focus again. (The
  // offscreen platform does not activate a window that is already shown, so the keys
  // themselves cannot be sent to it again.)
  EXPECT_EQ(Child<QAction>("ActionSearch")->shortcut(), QKeySequence(QKeySequence::Find));
  Child<QAction>("ActionSearch")->trigger();
  ASSERT_NE(search->focusWidget(), nullptr);
  EXPECT_EQ(search->focusWidget()->objectName(), "Edit1");
  EXPECT_EQ(search->findChild<QLineEdit*>("Edit1")->selectedText(), "b");
}

TEST_F(Form1KeysTest, ReturnAndADoubleClickPlayTheRowAsPlayDoes) {
  fixtures::IcecastServer icecast;
  const std::string port = std::to_string(icecast.Port());
  server->Serve(Headline({{"mp3", "127.0.0.1", port, fixtures::IcecastServer::kMp3Mount, {{"TYPE", "audio/mpeg"}}},
                          {"aac", "127.0.0.1", port, fixtures::IcecastServer::kAacMount, {{"TYPE", "audio/aac"}}}}));
  ShowActiveAndWait();
  const int mp3 = static_cast<int>(Column(1).indexOf("mp3"));
  const int aac = static_cast<int>(Column(1).indexOf("aac"));
  auto* play = Child<QToolButton>("ToolPlay");
  SelectByKeys(mp3);
  Press(Qt::Key_Return);
  EXPECT_TRUE(play->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Plays(mp3); }, kBoundMs));
  const TStreamHandle first = session->Player().PlayStream();
  Press(Qt::Key_Return);  // the station that plays goes on
  EXPECT_TRUE(play->isChecked());
  EXPECT_EQ(session->Player().PlayStream(), first);
  EXPECT_TRUE(Plays(mp3));

  // A double click on another row plays that one instead.
  auto* list = Child<QTableView>("ListView1");
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(form->ListModel().index(aac, 1)).center());
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(aac));
  EXPECT_TRUE(play->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Plays(aac); }, kBoundMs));
  EXPECT_EQ(session->Player().Engine().ChannelIsActive(first), TChannelState::Stopped);
  EXPECT_TRUE(form->ListModel().data(form->ListModel().index(aac, 0), TStationListModel::PlayingRole).toBool());

  // 再生 reached by Tab and released by Space stops the sound; Ctrl+P presses it again.
  list->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "ToolPlay");
  Press(Qt::Key_Space);
  EXPECT_FALSE(play->isChecked());
  EXPECT_EQ(session->Player().State(), TPlayState::Idle);
  EXPECT_EQ(session->Player().PlayingKey(), "");
  Press(Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Plays(aac); }, kBoundMs));
  EXPECT_TRUE(play->isChecked());

  // 録音 the same way: Space starts and ends a recording, and Ctrl+R does too.
  auto* record = Child<QToolButton>("ToolRecord");
  Press(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "ToolRecord");
  const TLadioClass* station = form->SelectedStation();
  Press(Qt::Key_Space);
  EXPECT_TRUE(record->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return station->IsRecording(); }, kBoundMs));
  Press(Qt::Key_Space);
  EXPECT_FALSE(record->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !station->IsRecording(); }, kBoundMs));
  Press(Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return record->isChecked(); }, kBoundMs));
  Press(Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !record->isChecked(); }, kBoundMs));
}

// A command that opens a modal window returns with the window up, so that a screen reader's
// press of it gets its answer; and the window ends with the program.
TEST_F(Form1Test, TheModalCommandsReturnWithTheirWindowsOpen) {
  server->Serve(Headline({Named("a")}));
  ShowAndWait();
  const auto none_up = [] { return QApplication::activeModalWidget() == nullptr; };
  // A command that waited in a loop of its own would be let go by this, and the test fail.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [] {
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  guard.start(kBoundMs);
  Trigger("ActionSelectedSuperCopy");  // nothing selected: the message box
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  box->accept();
  EXPECT_TRUE(QTest::qWaitFor(none_up, kBoundMs));
  ClickRow(0);
  for (const char* action : {"ActionEvent", "ActionSelectedCopy", "ActionSendMail", "ActionVersion"}) {
    Trigger(action);
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr) << action;
    EXPECT_TRUE(modal->isVisible()) << action;
    modal->close();
    EXPECT_TRUE(QTest::qWaitFor(none_up, kBoundMs)) << action;
  }
  // Open when the program ends: the end runs, and the window goes with the main window.
  Trigger("ActionEvent");
  ASSERT_NE(QApplication::activeModalWidget(), nullptr);
  form->close();
  session->End();
  EXPECT_TRUE(session->Ended());
}

// --- Detail boxes and hostile field sizes

TEST_F(Form1Test, SelectingAStationWithAHugeNameShowsItInPartAndKeepsItWhole) {
  const std::string name(600000, 'n');  // 600 000 bytes without a break
  server->Serve(Headline({Named("b"), {name, "huge.example.jp", "8000", "/huge", {{"DESC", "d"}}}}));
  ShowAndWait();
  ASSERT_EQ(Cell(1, 1), "b");  // the huge station is row 0, the last in the headline
  ClickRow(0);
  auto* panel = Child<TDetailPanel>("Panel1");
  const QString cut = QString(static_cast<qsizetype>(kShownCharacters), 'n') + QChar(kCutMark);
  ASSERT_NE(form->SelectedStation(), nullptr);
  // Compared as booleans: a failure would print 600 000 characters.
  EXPECT_TRUE(form->SelectedStation()->FieldValue("NAM") == name);
  EXPECT_TRUE(panel->Memo1->toPlainText() == cut);
  EXPECT_EQ(panel->Memo3->toPlainText(), "d");
  EXPECT_TRUE(Cell(0, 1) == cut);
  const auto& fields = panel->ShownFields();
  const auto nam = std::find(fields.begin(), fields.end(), "NAM=" + name);
  ASSERT_TRUE(nam != fields.end());
  const int nam_row = static_cast<int>(nam - fields.begin());
  ASSERT_LT(nam_row, panel->ListView2->topLevelItemCount());
  EXPECT_TRUE(panel->ListView2->topLevelItem(nam_row)->text(1) == cut);
  EXPECT_EQ(panel->Memo1->horizontalScrollBar()->maximum(), 0);
  // Every refresh selects it again; the panel stays as it was.
  RefreshAndWait();
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(0));
  EXPECT_TRUE(panel->Memo1->toPlainText() == cut);
  EXPECT_EQ(panel->Memo1->verticalScrollBar()->value(), 0);
}

// The window's own font and sizes: the status panels show their whole texts, and long
// names and descriptions wrap in their boxes instead of scrolling sideways.
TEST_F(Form1Test, PanelsAndDetailBoxesShowTheirTextsInTheWindowsFont) {
  std::string name;
  for (int i = 0; i < 80; ++i) name += "\x83\x4a";  // 80 katakana カ without a break
  std::string desc;
  for (int i = 0; i < 60; ++i) desc += "long words of a description ";
  server->Serve(Headline({{name, "long.example.jp", "8000", "/long", {{"GNL", "genre"}, {"DESC", desc}}}}));
  ShowAndWait();
  ClickRow(0);
  auto* panel = Child<TDetailPanel>("Panel1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Memo3->toPlainText().isEmpty(); }, kBoundMs));
  for (QPlainTextEdit* box : {panel->Memo1, panel->Memo3}) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->verticalScrollBar()->maximum() > 0; }, kBoundMs))
        << box->objectName().toStdString();
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << box->objectName().toStdString();
    EXPECT_EQ(box->verticalScrollBar()->value(), 0) << box->objectName().toStdString();
  }
  form->UpdateStatus();
  auto* bar = Child<TStatusBar>("StatusBar2");
  const auto in_sight = [&](const QLabel& label) {
    const QRect shown =
        label.geometry().intersected(bar->contentsRect()).marginsRemoved(label.contentsMargins());
    return label.fontMetrics().horizontalAdvance(label.text()) <= shown.width();
  };
  for (int i = 0; i < 5; ++i) {
    const QLabel& label = *bar->Panel(i);
    EXPECT_TRUE(QTest::qWaitFor([&] { return in_sight(label); }, kBoundMs))
        << i << " " << label.text().toStdString() << " in " << label.width();
    EXPECT_EQ(label.toolTip(), "") << i;
  }
  EXPECT_TRUE(bar->Panel(3)->text().startsWith(U("最終更新：")));
}

// --- A refresh that fails

TEST_F(Form1Test, AFailedRefreshKeepsTheListAndSaysWhyAndWhenItLastSucceeded) {
  server->Serve(Headline({Named("a"), Named("b")}));
  ShowAndWait();
  ClickRow(0);
  form->UpdateStatus();
  auto* bar = Child<TStatusBar>("StatusBar2");
  const QString count = bar->Panel(0)->text();
  ASSERT_EQ(count, U("番組数：2"));
  const QString last_update = bar->Panel(3)->text();
  ASSERT_TRUE(last_update.startsWith(U("最終更新：")));
  // The directory fails, then goes away altogether.
  server->Serve("", HeadlineServer::Mode::Status, 503);
  RefreshAndWait();
  EXPECT_EQ(bar->Panel(5)->text(), U("番組表を取得できません（サービスを利用できません (503)）。") + last_update);
  EXPECT_TRUE(bar->Panel(5)->toolTip().endsWith("HTTP 503 Service Unavailable"))
      << bar->Panel(5)->toolTip().toStdString();
  server.reset();
  form->Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session->ListThreadRunning(); }, kBoundMs));
  EXPECT_EQ(bar->Panel(5)->text(), U("番組表を取得できません（接続できません）。") + last_update);
  EXPECT_TRUE(bar->Panel(5)->toolTip().endsWith("Couldn't connect to server"));
  form->UpdateStatus();
  EXPECT_EQ(Column(1), QStringList({"b", "a"}));
  EXPECT_EQ(bar->Panel(0)->text(), count);
  EXPECT_EQ(bar->Panel(3)->text(), last_update);
  EXPECT_EQ(form->SelectedKey(), session->Table().Key(0));
  EXPECT_EQ(Child<TDetailPanel>("Panel1")->Memo1->toPlainText(), "b");
  // Read as a screen reader reads it.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(bar->Panel(5))->text(QAccessible::Name),
            bar->Panel(5)->text());
}

TEST(Form1UnreachableTest, ADirectoryNeverReachedSaysSo) {
  fixtures::TemporaryFolder folder;
  TProgramOptions options;
  options.Directory = "http://127.0.0.1:" + std::to_string(fixtures::FreeLoopbackPort());
  options.PortableFolder = folder.Path();
  testing::WindowFixture<> window(options);
  window.form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session->ListThreadRunning(); }, kBoundMs));
  window.form->UpdateStatus();
  auto* bar = window.Child<TStatusBar>("StatusBar2");
  EXPECT_EQ(bar->Panel(5)->text(),
            QString::fromUtf8("番組表を取得できません（接続できません）。まだ一度も取得していません"));
  EXPECT_EQ(bar->Panel(0)->text(), QString::fromUtf8("番組数：0"));
  EXPECT_EQ(bar->Panel(3)->text(), "");
}

// A desktop with no media player and no xdg-open: the window says why nothing started.
// GLib keeps the data folders it first read for the life of the process, so the tests after
// this one in the same process would find none: ctest runs each test in a process of its own.
TEST_F(Form1Test, AHandOffWithoutAnyPlayerSaysWhyInPanelFive) {
  server->Serve(Headline({Named("a")}));
  ShowAndWait();
  ClickRow(0);
  ASSERT_NE(form->SelectedStation(), nullptr);
  for (const char* variable :
       {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "PATH"})
    qputenv(variable, QByteArray::fromStdString(folder.Path()));
  QTest::mouseClick(Child<QToolButton>("ToolWMPPlay"), Qt::LeftButton);
  const QLabel* panel = Child<TStatusBar>("StatusBar2")->Panel(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().contains("xdg-open"); }, kBoundMs))
      << panel->text().toStdString();
}

// The title and the tray icon's tool tip name the song and the station that play, and only
// "Tavimo" while nothing does.
TEST_F(Form1Test, TheTitleAndTheTrayToolTipNameWhatPlays) {
  fixtures::IcecastServer icecast;
  const std::string port = std::to_string(icecast.Port());
  server->Serve(Headline({{"live", "127.0.0.1", port, fixtures::IcecastServer::kMp3Mount,
                           {{"TYPE", "audio/mpeg"}, {"SONG", Utf8ToCp932("夜の曲")}}}}));
  ShowAndWait();
  EXPECT_EQ(form->windowTitle(), "Tavimo");
  EXPECT_EQ(form->TrayIcon().toolTip(), "Tavimo");
  ClickRow(0);
  auto* play = Child<QToolButton>("ToolPlay");
  QTest::mouseClick(play, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() == TPlayState::Playing; }, kBoundMs));
  EXPECT_EQ(form->windowTitle(), U("夜の曲 — live — Tavimo"));
  EXPECT_EQ(form->TrayIcon().toolTip(), form->windowTitle());
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(form->windowTitle(), "Tavimo");
  EXPECT_EQ(form->TrayIcon().toolTip(), "Tavimo");
}

// The tray's menu: 再生/停止 as the tool bar's 再生, the window shown or hidden, and 終了; a
// click on the icon shows or hides the window too.
TEST_F(Form1Test, TheTrayMenuPlaysShowsOrHidesAndEndsAndAClickShowsOrHides) {
  server->Serve(Headline({Named("a")}));
  ShowAndWait();
  QMenu* menu = form->TrayIcon().contextMenu();
  ASSERT_NE(menu, nullptr);
  const auto texts = [menu] {
    emit menu->aboutToShow();
    QStringList shown;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) shown << action->text();
    return shown;
  };
  EXPECT_EQ(texts(), QStringList({U("再生"), U("隠す"), U("終了(&X)")}));
  // The menu as it shows, for a look: build/tests/app/tray_menu.png.
  menu->adjustSize();
  const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath("app/tray_menu.png");
  QDir().mkpath(QFileInfo(shot).path());
  EXPECT_TRUE(menu->grab().save(shot));
  auto* play = Child<QToolButton>("ToolPlay");
  play->setChecked(true);  // nothing selected: it comes up again, as a click does
  EXPECT_FALSE(play->isChecked());

  QAction* window_action = menu->actions().at(1);
  window_action->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(texts().at(1), U("表示"));
  window_action->trigger();
  EXPECT_TRUE(form->isVisible());

  auto& tray = const_cast<QSystemTrayIcon&>(form->TrayIcon());
  emit tray.activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(form->isVisible());
  emit tray.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(form->isVisible());
  // Hidden in the tray, the program goes on: the window's close ends it.
  QSignalSpy closed(form.get(), &TForm1::Closed);
  menu->actions().back()->trigger();
  EXPECT_EQ(closed.count(), 1);
}

// Texts that were component names, and the hand-off button's tool tip.
TEST_F(Form1Test, TextsAreWordsAndTheHandOffSaysWhatItStarts) {
  server->Serve(Headline({Named("a")}));
  ShowAndWait();
  EXPECT_EQ(form->TrayIcon().toolTip(), "Tavimo");
  const QString hint = Child<QToolButton>("ToolWMPPlay")->toolTip();
  EXPECT_EQ(hint, MediaPlayerHandOffHint());
  EXPECT_TRUE(hint.contains(U("で再生します")) || hint.contains(U("決まっていません"))) << hint.toStdString();
  auto* address = Child<QLineEdit>("Edit1");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text(), "");
  EXPECT_FALSE(address->placeholderText().isEmpty());
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    EXPECT_NE(widget->toolTip(), "TipHelp");
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_NE(edit->text(), "Edit1");
    }
  }
}

// The header shows the column the list is sorted by and the direction.
TEST_F(Form1Test, TheHeaderShowsTheSortColumnAndDirection) {
  server->Serve(fixtures::ReadFixture("headline_normal.dat"));
  ShowAndWait();
  const QHeaderView* header = List()->horizontalHeader();
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), form->SortColumn());
  ClickHeader(4);
  EXPECT_EQ(header->sortIndicatorSection(), 4);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  ClickHeader(4);
  EXPECT_EQ(header->sortIndicatorSection(), 4);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  ClickHeader(2);
  EXPECT_EQ(header->sortIndicatorSection(), 2);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

}  // namespace
}  // namespace tavimo
