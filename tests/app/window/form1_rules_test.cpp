// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with event rules, against loopback servers (offscreen platform): the
// merges run the rules' actions (an automatic recording into the rule's folder, byte for
// byte; a colouring rule stopping it later; a balloon rule matching 10 000 stations showing
// four balloons) and the list paints rows by them ("[Denied]").
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/form1.h"
#include "app/window_fixture.h"
#include "events/event_store.h"
#include "directory/headline_builder.h"
#include "fixtures/child_process.h"
#include "fixtures/files.h"
#include "fixtures/headline_server.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;
using testing::Named;
using testing::StationLines;

constexpr int kBoundMs = 20000;  // every wait below ends by then

TEventClass Rule(std::string name, std::string from, std::string substr) {
  TEventClass rule;
  rule.EventName = std::move(name);
  rule.From = std::move(from);
  rule.Substr = std::move(substr);
  return rule;
}

// A stream body that shows any lost, doubled or reordered byte.
std::string StreamBody() {
  std::string body;
  for (int i = 0; i < 300000; ++i) body += static_cast<char>((i * 7 + i / 251) & 0xFF);
  return body;
}

using fixtures::FilesIn;
using fixtures::ReadFile;

class Form1RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stream.Serve(StreamBody());
    TEventClass hide = Rule("hide", "NAM", "hidden");
    hide.LineDisable = true;
    TEventClass record = Rule("record", "NAM", "rec");
    record.Recording = true;
    record.RecordTo = (folder.Path() + "/rule folder").c_str();
    std::filesystem::create_directory(record.RecordTo);
    SaveEvents(EventsFileName(folder.Path()), std::vector<TEventClass>{hide, record});
    window = std::make_unique<testing::WindowFixture<>>(options());
    session = window->session.get();
    form = window->form.get();
  }
  template <typename T>
  T* Child(const char* name) const {
    return window->Child<T>(name);
  }
  TProgramOptions options() {
    TProgramOptions options;
    options.Directory = directory.BaseUrl();
    options.PortableFolder = folder.Path();
    return options;
  }
  StationLines Recorded() {
    return {"rec station", "127.0.0.1", std::to_string(stream.Port()), "/live",
            {{"TYPE", "audio/mpeg"}}};
  }
  void ShowAndWaitForMerge(int requests) {
    form->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return directory.RequestCount() >= requests && !session->ListThreadRunning(); }, kBoundMs));
  }
  int RowOf(const std::string& name) {
    std::lock_guard lock(session->Table().Mutex());
    for (int i = 0; i < session->Table().Count(); ++i)
      if (session->Table().Record(i).FieldValue("NAM") == name) return i;
    return -1;
  }
  QString AccessibleText(int row, int column) {
    return form->ListModel().data(form->ListModel().index(row, column), Qt::AccessibleTextRole).toString();
  }

  fixtures::TemporaryFolder folder;
  HeadlineServer directory;
  HeadlineServer stream;
  std::unique_ptr<testing::WindowFixture<>> window;  // the session loads the rules saved above
  TSession* session = nullptr;
  TForm1* form = nullptr;
};

TEST_F(Form1RulesTest, AHidingRuleShowsTheRowAsDenied) {
  directory.Serve(Headline({Named("plain"), Named("hidden one")}));
  ShowAndWaitForMerge(1);
  const int hidden = RowOf("hidden one");
  const int plain = RowOf("plain");
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(AccessibleText(hidden, 0), "[Denied]");
  EXPECT_EQ(AccessibleText(hidden, 1), "");
  // A screen reader reads what the eye sees: the hidden row's texts are not given at all.
  EXPECT_EQ(form->ListModel().data(form->ListModel().index(hidden, 1), Qt::DisplayRole).toString(), "");
  EXPECT_EQ(AccessibleText(plain, 1), "plain");
  // Only its painting changes: it counts and can be selected like any other row.
  form->UpdateStatus();
  EXPECT_EQ(Child<TStatusBar>("StatusBar2")->Panel(0)->text(), StationCountText(2));
  Child<QTableView>("ListView1")->selectRow(hidden);
  ASSERT_NE(form->SelectedStation(), nullptr);
  EXPECT_EQ(form->SelectedStation()->FieldValue("NAM"), "hidden one");
}

TEST_F(Form1RulesTest, ARecordingRuleRecordsTheStreamIntoItsFolderByteForByte) {
  directory.Serve(Headline({Named("plain"), Recorded()}));
  ShowAndWaitForMerge(1);
  const std::filesystem::path rule_folder = folder.Path() + "/rule folder";
  // The server sends the whole body and closes: the recording ends by itself.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto files = FilesIn(rule_folder);
        return files.size() == 1 && std::filesystem::file_size(files[0]) == StreamBody().size();
      },
      kBoundMs));
  const auto files = FilesIn(rule_folder);
  EXPECT_EQ(ReadFile(files[0]), StreamBody());
  EXPECT_EQ(files[0].extension(), ".mp3");
  EXPECT_EQ(files[0].filename().string().rfind("rec station(", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(session->Folders().RecordingFolder));  // only the rule's folder
}

// A rule without 自動録音 ends only what rules started: the user's own recording goes on
// through every refresh, while one a rule started ends once no rule records the station.
TEST_F(Form1RulesTest, AMatchingRuleWithoutRecordingStopsOnlyARecordingThatARuleStarted) {
  // The streams stall after their head, so the recordings run until they are stopped.
  stream.Serve(StreamBody(), HeadlineServer::Mode::Stall);
  TEventClass automatic = Rule("record", "NAM", "by rule");
  automatic.Recording = true;
  session->Rules().Assign({Rule("colour", "NAM", "by"), automatic});
  const std::string port = std::to_string(stream.Port());
  directory.Serve(Headline({{"by hand", "127.0.0.1", port, "/hand"}, {"by rule", "127.0.0.1", port, "/rule"}}));
  ShowAndWaitForMerge(1);
  ASSERT_GE(RowOf("by hand"), 0);
  Child<QTableView>("ListView1")->selectRow(RowOf("by hand"));
  ASSERT_NE(form->SelectedStation(), nullptr);
  Child<QToolButton>("ToolRecord")->click();
  const auto recording = [&](const std::string& name) {
    std::lock_guard lock(session->Table().Mutex());
    const int row = RowOf(name);
    return row >= 0 && session->Table().Record(row).IsRecording();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return recording("by hand") && recording("by rule"); }, kBoundMs));
  ASSERT_TRUE(Child<QToolButton>("ToolRecord")->isChecked());

  session->Rules().Assign({Rule("colour", "NAM", "by")});  // no rule records any more
  for (int refresh = 2; refresh <= 4; ++refresh) {
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return directory.RequestCount() >= refresh && !session->ListThreadRunning(); }, kBoundMs));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !recording("by rule"); }, kBoundMs));
  EXPECT_TRUE(recording("by hand"));
}

// The rules run once per station and merge: the list paints the look the rule step left,
// and repainting for the playing or recording mark asks no rule again. A look that no rule
// would give shows that.
TEST_F(Form1RulesTest, PlayAndRecordingMarksRepaintWithoutRunningARule) {
  stream.Serve(StreamBody(), HeadlineServer::Mode::Stall);
  TEventClass colour = Rule("colour", "NAM", "rec");
  colour.LineColoring = true;
  colour.LineBGColor = 0x0000FF;  // red
  session->Rules().Assign({colour});
  directory.Serve(Headline({Recorded()}));
  ShowAndWaitForMerge(1);
  const int row = RowOf("rec station");
  ASSERT_EQ(row, 0);
  const auto background = [&] {
    return form->ListModel().data(form->ListModel().index(row, 1), Qt::BackgroundRole).value<QBrush>().color();
  };
  EXPECT_EQ(background(), QColor(Qt::red));  // the rule step's look
  {
    std::lock_guard lock(session->Table().Mutex());
    TRuleLook& look = session->Table().Record(row).Look;
    ASSERT_EQ(look.RulesChange, session->Rules().ChangeCount());
    look.Background = 0x00FF00;  // green: no rule says so
  }
  Child<QTableView>("ListView1")->selectRow(row);
  Child<QToolButton>("ToolPlay")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return session->Player().State() != TPlayState::Idle; }, kBoundMs));
  EXPECT_EQ(background(), QColor(Qt::green));
  Child<QToolButton>("ToolRecord")->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return form->ListModel().data(form->ListModel().index(row, 0), TStationListModel::RecordingRole).toBool();
      },
      kBoundMs));
  EXPECT_EQ(background(), QColor(Qt::green));
  Child<QToolButton>("ToolPlay")->click();

  // A change of the rules is seen at the next paint, before any merge.
  colour.LineBGColor = 0xFF0000;  // blue
  session->Rules().Replace(0, colour);
  EXPECT_EQ(background(), QColor(Qt::blue));
}

TEST_F(Form1RulesTest, ABalloonRuleMatchingTenThousandStationsShowsFourBalloons) {
  constexpr int kStations = 10000;
  TEventClass balloon = Rule("balloon", "NAM", "on air");
  balloon.ShowBalloon = true;
  balloon.TaskBarFlash = true;
  session->Rules().Assign({balloon});
  std::vector<StationLines> stations;
  for (int i = 0; i < kStations; ++i) {
    StationLines station = Named("on air " + std::to_string(i));
    station.more = {{"GNL", "genre " + std::to_string(i)}};
    stations.push_back(station);
  }
  directory.Serve(Headline(stations));
  QSignalSpy shown(form, &TForm1::BalloonShown);
  ShowAndWaitForMerge(1);
  // The merge posted its notices before it ended; whatever it posted has arrived by now.
  QCoreApplication::processEvents();
  ASSERT_EQ(shown.count(), 4);
  const std::vector<std::pair<QString, QString>> expected = {
      {"on air 0", "genre 0"}, {"on air 1", "genre 1"}, {"on air 2", "genre 2"},
      {"Tavimo", QString::fromUtf8("…ほか 9997 件")}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i][0].toString(), expected[i].first) << i;
    EXPECT_EQ(shown[i][1].toString(), expected[i].second) << i;
  }
  {
    std::lock_guard lock(session->Table().Mutex());
    ASSERT_EQ(session->Table().Count(), kStations);
    for (int i = 0; i < kStations; ++i) ASSERT_TRUE(session->Table().Record(i).Notified) << i;
  }
  // They stay notified: the next merge shows nothing.
  form->Timer1Timer();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return directory.RequestCount() >= 2 && !session->ListThreadRunning(); }, kBoundMs));
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.count(), 4);
}

// A restart is not a flood: a broadcast notified in the run before (its station key and TIMS
// in the on-air history) is not notified again; a new broadcast of a station is.
TEST_F(Form1RulesTest, ARestartDoesNotNotifyABroadcastNotifiedBefore) {
  TEventClass balloon = Rule("balloon", "NAM", "on air");
  balloon.ShowBalloon = true;
  session->Rules().Assign({balloon});  // saved at the end, for the next start
  const auto station = [](const std::string& name, const std::string& tims) {
    StationLines lines = Named(name);
    lines.more = {{"GNL", "genre"}, {"TIMS", tims}};
    return lines;
  };
  const auto shown_names = [](const QSignalSpy& shown) {
    std::vector<std::string> names;
    for (const QList<QVariant>& balloon : shown) names.push_back(balloon[0].toString().toStdString());
    return names;
  };
  directory.Serve(Headline({station("on air a", "26/12/24 01:00:00"), station("on air b", "26/12/24 01:00:00")}));
  {
    QSignalSpy shown(form, &TForm1::BalloonShown);
    ShowAndWaitForMerge(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_names(shown), (std::vector<std::string>{"on air a", "on air b"}));
  }
  window.reset();  // the end; the next start on the same folder
  window = std::make_unique<testing::WindowFixture<>>(options());
  session = window->session.get();
  form = window->form.get();
  // a goes on with the same broadcast, b began a new one.
  directory.Serve(Headline({station("on air a", "26/12/24 01:00:00"), station("on air b", "26/12/24 03:00:00")}));
  QSignalSpy shown(form, &TForm1::BalloonShown);
  ShowAndWaitForMerge(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_names(shown), (std::vector<std::string>{"on air b"}));
  const std::vector<TOnAirEntry> history = session->History().Read();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.back().Name, "on air b");
  EXPECT_EQ(history.back().Tims, "26/12/24 03:00:00");
}

}  // namespace
}  // namespace tavimo
