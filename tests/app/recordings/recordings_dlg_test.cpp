// SPDX-License-Identifier: GPL-3.0-or-later
// The recordings window over real recordings (an icecast2 stream, loopback servers that
// stall, end, cut the stream short or answer 404): this session's recordings running and
// ended with their result, the announced and the received rate, the whole path, the stop
// button on the selected running recording only, the file and its folder handed to the
// desktop's applications through GIO, and a screenshot; a recording file that cannot be
// made, named in panel 5; and the disk guard holding automatic recordings back while the
// file system is short of space.
#include "app/recordings/recordings_dlg.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <filesystem>
#include <fstream>

#include "app/accessible_texts.h"
#include "app/window/form1.h"
#include "app/served_window.h"
#include "directory/headline_builder.h"
#include "events/event_class.h"
#include "fixtures/headline_server.h"
#include "fixtures/icecast_server.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;
using testing::kBoundMs;

constexpr int kShortBody = 3000;  // what the stream that ends sends

class RecordingsDlgTest : public testing::ServedWindowTest {
 protected:
  RecordingsDlgTest() {
    stalled.Serve(std::string(2000, 'x'), HeadlineServer::Mode::Stall);
    ended.Serve(std::string(kShortBody, 'e'));
    cut.Serve(std::string(1000, 'c'), HeadlineServer::Mode::Truncated);
    missing.Serve("not here", HeadlineServer::Mode::Status, 404);
    server->Serve(Headline({Station("live", icecast.Port(), fixtures::IcecastServer::kMp3Mount, "128"),
                            Station("quiet", stalled.Port(), "/q", "64"),
                            Station("ended", ended.Port(), "/e", "32"),
                            Station("cut", cut.Port(), "/c", "48"),
                            Station("missing", missing.Port(), "/m", "96")}));
  }
  static testing::StationLines Station(const char* name, int port, const char* mount, const char* bit) {
    return {name, "127.0.0.1", std::to_string(port), mount, {{"TYPE", "audio/mpeg"}, {"BIT", bit}}};
  }
  void Record(const char* name) {
    auto* list = Child<QTableView>("ListView1");
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (list->model()->index(row, 1).data().toString() == name) list->selectRow(row);
    Child<QToolButton>("ToolRecord")->click();
    ASSERT_TRUE(Child<QToolButton>("ToolRecord")->isChecked());
  }
  TRecordingsDlg* OpenWindow() {
    form->findChild<QAction*>("ActionRecordings")->trigger();
    return form->findChild<TRecordingsDlg*>();
  }
  int RowOf(TRecordingsModel& model, const char* name) {
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.index(row, TRecordingsModel::Station).data().toString() == name) return row;
    return -1;
  }
  QString Cell(TRecordingsModel& model, const char* name, int column, int role = Qt::DisplayRole) {
    const int row = RowOf(model, name);
    return row < 0 ? QStringLiteral("(none)") : model.index(row, column).data(role).toString();
  }
  void Select(TRecordingsDlg& dialog, const char* name) {
    dialog.findChild<QTableView*>("List")->selectRow(RowOf(dialog.Model(), name));
  }
  QPushButton* Button(TRecordingsDlg& dialog, const char* name) { return dialog.findChild<QPushButton*>(name); }
  QString Panel5() { return Child<TStatusBar>("StatusBar2")->Panel(5)->text(); }

  fixtures::IcecastServer icecast;
  HeadlineServer stalled;  // sends a little, then nothing
  HeadlineServer ended;    // sends kShortBody bytes and closes: the stream ends
  HeadlineServer cut;      // closes before the length it announced
  HeadlineServer missing;  // 404
};

TEST_F(RecordingsDlgTest, RecordingsAreListedWithTheirProgressAndStayWhenTheyEnd) {
  ShowAndWait();
  Record("live");
  Record("quiet");
  TRecordingsDlg* dialog = OpenWindow();
  ASSERT_NE(dialog, nullptr);
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2; }, kBoundMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::File).endsWith(".mp3"); },
                              kBoundMs));
  // The cell shows the file's name; its tool tip and accessible description the whole path.
  const QString path = Cell(model, "live", TRecordingsModel::File, Qt::ToolTipRole);
  EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
  EXPECT_EQ(QFileInfo(path).fileName(), Cell(model, "live", TRecordingsModel::File));
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::File, Qt::AccessibleDescriptionRole), path);
  EXPECT_TRUE(path.startsWith(QString::fromStdString(session->Folders().RecordingFolder))) << path.toStdString();
  EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
  // The stream keeps coming: its rate is a stream's (over 8 kbit/s), beside the announced one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::Rate).toDouble() > 8; },
                              kBoundMs));
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::Bit), "128");
  EXPECT_EQ(Cell(model, "quiet", TRecordingsModel::Bit), "64");
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::State), "録音中");
  // The stalled one is marked once nothing has come for 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "quiet", TRecordingsModel::State) == "録音中（受信なし）"; },
                              kBoundMs));
  EXPECT_EQ(Cell(model, "quiet", TRecordingsModel::Rate), "0");

  // Stop the live one from the window: it stays, stopped, and keeps its file.
  Select(*dialog, "live");
  ASSERT_TRUE(Button(*dialog, "Stop")->isEnabled());
  Button(*dialog, "Stop")->click();
  EXPECT_FALSE(Button(*dialog, "Stop")->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::State) == "停止"; }, kBoundMs))
      << Cell(model, "live", TRecordingsModel::State).toStdString();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Cell(model, "quiet", TRecordingsModel::State), "録音中（受信なし）");
  EXPECT_GT(std::filesystem::file_size(path.toStdString()), 0u);
  // Its size and time stand still once it has ended.
  const QString size = Cell(model, "live", TRecordingsModel::Size);
  const QString time = Cell(model, "live", TRecordingsModel::Time);
  QTest::qWait(2100);
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::Size), size);
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::Time), time);

  // A station that leaves the headline takes its recording with it; the row stays.
  server->Serve(Headline({Station("live", icecast.Port(), fixtures::IcecastServer::kMp3Mount, "128")}));
  RefreshAndWait();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "quiet", TRecordingsModel::State) == "停止"; }, kBoundMs))
      << Cell(model, "quiet", TRecordingsModel::State).toStdString();
  EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(RecordingsDlgTest, TheStopButtonActsOnTheSelectedRunningRecordingOnly) {
  ShowAndWait();
  Record("ended");
  Record("live");
  TRecordingsDlg* dialog = OpenWindow();
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(model, "ended", TRecordingsModel::State) == "完了"; }, kBoundMs));
  ASSERT_EQ(Cell(model, "live", TRecordingsModel::State), "録音中");
  auto* stop = Button(*dialog, "Stop");
  EXPECT_FALSE(stop->isEnabled());  // nothing selected
  Select(*dialog, "ended");
  EXPECT_FALSE(stop->isEnabled());
  stop->click();  // a click that reaches it anyway changes nothing
  QTest::qWait(1100);
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::State), "録音中");
  Select(*dialog, "live");
  EXPECT_TRUE(stop->isEnabled());
  // The selection stays on its recording over the refreshes, and so does the button.
  QTest::qWait(1100);
  EXPECT_EQ(dialog->findChild<QTableView*>("List")->selectionModel()->selectedRows().value(0).row(),
            RowOf(model, "live"));
  EXPECT_TRUE(stop->isEnabled());
  // From the keyboard: the button's mnemonic.
  QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::State) == "停止"; }, kBoundMs));
  EXPECT_EQ(Cell(model, "ended", TRecordingsModel::State), "完了");
}

TEST_F(RecordingsDlgTest, EachRecordingSaysHowItEnded) {
  ShowAndWait();
  const struct {
    const char* name;
    QString state;
    bool file;  // a file was made
  } cases[] = {
      {"ended", QStringLiteral("完了"), true},
      {"cut", QStringLiteral("失敗（"), true},
      {"missing", QStringLiteral("失敗（見つかりません (404)）"), false},
  };
  for (const auto& c : cases) Record(c.name);
  TRecordingsDlg* dialog = OpenWindow();
  TRecordingsModel& model = dialog->Model();
  for (const auto& c : cases) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, c.name, TRecordingsModel::State).startsWith(c.state); },
                                kBoundMs))
        << c.name << ": " << Cell(model, c.name, TRecordingsModel::State).toStdString();
    const QString path = Cell(model, c.name, TRecordingsModel::File, Qt::ToolTipRole);
    EXPECT_EQ(!path.isEmpty(), c.file) << c.name;
    Select(*dialog, c.name);
    EXPECT_EQ(Button(*dialog, "Play")->isEnabled(), c.file) << c.name;
    EXPECT_EQ(Button(*dialog, "OpenFolder")->isEnabled(), c.file) << c.name;
    EXPECT_FALSE(Button(*dialog, "Stop")->isEnabled()) << c.name;
  }
  // The cut stream says why, not only that it failed; the one that ended has all its bytes.
  EXPECT_GT(Cell(model, "cut", TRecordingsModel::State).size(), QStringLiteral("失敗（）").size());
  EXPECT_EQ(std::filesystem::file_size(Cell(model, "ended", TRecordingsModel::File, Qt::ToolTipRole).toStdString()),
            static_cast<std::uintmax_t>(kShortBody));
}

// The names and descriptions a screen reader finds in `window`, table cells included.
QStringList AccessibleDescriptions(QWidget* window) {
  QStringList texts;
  const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
    if (node == nullptr || depth > 30) return;
    texts << node->text(QAccessible::Description);
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(window), 0);
  return texts;
}

TEST_F(RecordingsDlgTest, TheWindowsTextsReachTheAccessibilityBusAndAScreenshotShowsIt) {
  ShowAndWait();
  Record("ended");
  Record("live");
  TRecordingsDlg* dialog = OpenWindow();
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return Cell(model, "ended", TRecordingsModel::State) == "完了" &&
           Cell(model, "live", TRecordingsModel::Rate).toDouble() > 8;
  }, kBoundMs));
  // Its few bytes came at once: no rate, rather than thousands of kbit/s.
  EXPECT_EQ(Cell(model, "ended", TRecordingsModel::Rate), QStringLiteral("—"));
  Select(*dialog, "live");
  const QStringList names = testing::AccessibleNames(dialog);
  for (const QString& text : {QStringLiteral("録音一覧"), QStringLiteral("局"), QStringLiteral("状態"),
                              QStringLiteral("受信 kbit/s"), QStringLiteral("配信 kbit/s"), QStringLiteral("ended"),
                              QStringLiteral("live"), QStringLiteral("完了"), QStringLiteral("録音中"),
                              QStringLiteral("128"), QStringLiteral("フォルダを開く"), QStringLiteral("再生"),
                              QStringLiteral("録音を止める"), QStringLiteral("閉じる")}) {
    bool found = false;
    for (const QString& name : names)  // a button's name ends in its mnemonic: "再生(P)"
      found = found || QString(name).remove(QRegularExpression(QStringLiteral("\\(.\\)$"))) == text;
    EXPECT_TRUE(found) << text.toStdString();
  }
  const QString path = Cell(model, "ended", TRecordingsModel::File, Qt::ToolTipRole);
  EXPECT_TRUE(AccessibleDescriptions(dialog).contains(path)) << path.toStdString();

  dialog->resize(900, 240);
  QTest::qWait(50);
  const QImage shot = dialog->grab().toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 8);  // text, a selection and buttons, not a blank window
  const QString shot_path = QDir(QCoreApplication::applicationDirPath()).filePath("app/recordings_window.png");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(shot_path).path()));
  EXPECT_TRUE(shot.save(shot_path)) << shot_path.toStdString();
}

// GIO reads the desktop's folders once for the life of the process; ctest runs each test
// in a process of its own, so each test sets them before the first open. With
// `system_types` the system's data folder stays in the list for the file types
// (shared-mime-info: *.mp3 is audio/mpeg); the defaults of the test's own folder come
// before any the system has.
void UseDesktopFolders(const std::string& folder, bool system_types) {
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    qputenv(variable, QByteArray::fromStdString(folder));
  qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(system_types ? folder + ":/usr/share" : folder));
}

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text.toUtf8());
}

// A desktop whose default applications for MP3 files and for folders are programs that note
// what they were given.
TEST_F(RecordingsDlgTest, PlayAndOpenFolderHandTheFileAndItsFolderToTheDesktopsApplications) {
  fixtures::TemporaryFolder desktop;
  const QString root = QString::fromStdString(desktop.Path());
  const QString opened = root + "/opened";
  const QString program = root + "/note";
  WriteFile(program, "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QDir().mkpath(root + "/applications"));
  WriteFile(root + "/applications/test-player.desktop",
            "[Desktop Entry]\nType=Application\nName=Test player\nExec=" + program +
                " %f\nMimeType=audio/mpeg;inode/directory;\n");
  WriteFile(root + "/mimeapps.list",
            "[Default Applications]\naudio/mpeg=test-player.desktop\ninode/directory=test-player.desktop\n");
  UseDesktopFolders(desktop.Path(), /*system_types=*/true);
  qputenv("PATH", QByteArray::fromStdString(desktop.Path()));  // nothing to fall back on

  ShowAndWait();
  Record("ended");
  TRecordingsDlg* dialog = OpenWindow();
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(model, "ended", TRecordingsModel::State) == "完了"; }, kBoundMs));
  const QString path = Cell(model, "ended", TRecordingsModel::File, Qt::ToolTipRole);
  Select(*dialog, "ended");
  Button(*dialog, "Play")->click();
  Button(*dialog, "OpenFolder")->click();
  auto* message = dialog->findChild<QLabel*>("Message");
  EXPECT_TRUE(message->isHidden()) << message->text().toStdString();
  QStringList lines;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QFile file(opened);
    if (!file.open(QIODevice::ReadOnly)) return false;
    lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines.size() >= 2;
  }, kBoundMs));
  lines.sort();
  QStringList expected{path, QFileInfo(path).absolutePath()};
  expected.sort();
  EXPECT_EQ(lines, expected) << lines.join(' ').toStdString();
}

TEST_F(RecordingsDlgTest, WithoutAnApplicationTheWindowSaysWhyNothingOpened) {
  fixtures::TemporaryFolder desktop;  // no application, no file types
  UseDesktopFolders(desktop.Path(), /*system_types=*/false);
  qputenv("PATH", QByteArray::fromStdString(desktop.Path()));
  ShowAndWait();
  Record("ended");
  TRecordingsDlg* dialog = OpenWindow();
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(model, "ended", TRecordingsModel::State) == "完了"; }, kBoundMs));
  const QString path = Cell(model, "ended", TRecordingsModel::File, Qt::ToolTipRole);
  Select(*dialog, "ended");
  auto* message = dialog->findChild<QLabel*>("Message");
  Button(*dialog, "Play")->click();
  EXPECT_FALSE(message->isHidden());
  EXPECT_EQ(message->text(), "開くアプリケーションがありません：" + path);
  EXPECT_FALSE(message->toolTip().isEmpty());  // GIO's own words
  // A file the user has deleted since.
  ASSERT_TRUE(QFile::remove(path));
  Button(*dialog, "Play")->click();
  EXPECT_EQ(message->text(), "見つかりません：" + path);
  EXPECT_TRUE(testing::AccessibleNames(dialog).contains("見つかりません：" + path));
}

TEST_F(RecordingsDlgTest, AutomaticRecordingsWaitWhileTheDiskIsShortOfSpace) {
  std::atomic<std::uint64_t> free{TDiskGuard::kMinimumFree - 1};
  session->DiskGuard().SetFreeSpace([&](const std::string&) { return std::optional<std::uint64_t>(free.load()); });
  TEventClass rule;
  rule.EventName = "rec";
  rule.From = "NAM";
  rule.Substr = "live";
  rule.Recording = true;
  session->Rules().Assign({rule});
  ShowAndWait();
  const auto recording = [&] {
    std::lock_guard lock(session->Table().Mutex());
    return session->Table().CountRecording();
  };
  EXPECT_EQ(recording(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Panel5().startsWith("空き容量が 1 GiB を下回ったため"); }, kBoundMs));

  free = TDiskGuard::kMinimumFree;  // space came back: the next merge starts the recording
  RefreshAndWait();
  EXPECT_TRUE(QTest::qWaitFor([&] { return recording() == 1; }, kBoundMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Panel5().startsWith("空き容量が戻ったので"); }, kBoundMs));
}

TEST_F(RecordingsDlgTest, ARecordingWhoseFileCannotBeMadeSaysSoInPanelFive) {
  // The recording folder's name is taken by a file: no recording file can be made there.
  { std::ofstream taken(session->Folders().RecordingFolder.substr(0, session->Folders().RecordingFolder.size() - 1)); }
  ShowAndWait();
  auto* list = Child<QTableView>("ListView1");
  for (int row = 0; row < list->model()->rowCount(); ++row)
    if (list->model()->index(row, 1).data().toString() == "live") list->selectRow(row);
  Child<QToolButton>("ToolRecord")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Panel5().startsWith("録音ファイルを作成できません："); }, kBoundMs));
  EXPECT_TRUE(Panel5().contains(QString::fromStdString(session->Folders().RecordingFolder))) << Panel5().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Child<QToolButton>("ToolRecord")->isChecked(); }, kBoundMs));
}

TEST(DiskGuardTest, TheFileSystemIsAskedAtTheNearestFolderThatExists) {
  fixtures::TemporaryFolder folder;
  const auto here = FileSystemFreeSpace(folder.Path());
  ASSERT_TRUE(here.has_value());
  EXPECT_EQ(FileSystemFreeSpace(folder.Path() + "/not/made/yet/").has_value(), true);
  EXPECT_FALSE(FileSystemFreeSpace("").has_value());
}

}  // namespace
}  // namespace tavimo
