// The recordings window over real recordings (an icecast2 stream, a stream that stalls):
// station, file, growing size and rate, the quiet mark, and its stop button; a recording
// file that cannot be made, named in panel 5; and the disk guard holding automatic
// recordings back while the file system is short of space.
#include "app/recordings/recordings_dlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <filesystem>
#include <fstream>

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

class RecordingsDlgTest : public testing::ServedWindowTest {
 protected:
  RecordingsDlgTest() {
    stalled.Serve(std::string(2000, 'x'), HeadlineServer::Mode::Stall);
    server->Serve(Headline({{"live", "127.0.0.1", std::to_string(icecast.Port()), fixtures::IcecastServer::kMp3Mount,
                             {{"TYPE", "audio/mpeg"}}},
                            {"quiet", "127.0.0.1", std::to_string(stalled.Port()), "/q", {{"TYPE", "audio/mpeg"}}}}));
  }
  void Record(const char* name) {
    auto* list = Child<QTableView>("ListView1");
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (list->model()->index(row, 1).data().toString() == name) list->selectRow(row);
    Child<QToolButton>("ToolRecord")->click();
    ASSERT_TRUE(Child<QToolButton>("ToolRecord")->isChecked());
  }
  QString Cell(TRecordingsModel& model, const char* name, int column) {
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.index(row, TRecordingsModel::Station).data().toString() == name)
        return model.index(row, column).data().toString();
    return QStringLiteral("(none)");
  }
  QString Panel5() { return Child<TStatusBar>("StatusBar2")->Panel(5)->text(); }

  fixtures::IcecastServer icecast;
  HeadlineServer stalled;  // sends a little, then nothing
};

TEST_F(RecordingsDlgTest, RunningRecordingsAreListedWithTheirProgressAndCanBeStopped) {
  ShowAndWait();
  Record("live");
  Record("quiet");
  form->findChild<QAction*>("ActionRecordings")->trigger();
  auto* dialog = form->findChild<TRecordingsDlg*>();
  ASSERT_NE(dialog, nullptr);
  TRecordingsModel& model = dialog->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2; }, kBoundMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::File).endsWith(".mp3"); },
                              kBoundMs));
  EXPECT_TRUE(std::filesystem::exists(Cell(model, "live", TRecordingsModel::File).toStdString()));
  // The stream keeps coming: its size and rate are those of a stream (over 8 kbit/s).
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "live", TRecordingsModel::Rate).toDouble() > 8; },
                              kBoundMs));
  EXPECT_EQ(Cell(model, "live", TRecordingsModel::State), QString());
  // The stalled one is marked once nothing has come for 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(model, "quiet", TRecordingsModel::State) == "受信なし"; },
                              kBoundMs));
  EXPECT_EQ(Cell(model, "quiet", TRecordingsModel::Rate), "0");

  // Stop the live one from the window.
  auto* list = dialog->findChild<QTableView*>("List");
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.index(row, TRecordingsModel::Station).data().toString() == "live") list->selectRow(row);
  dialog->findChild<QPushButton*>("Stop")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 1; }, kBoundMs));
  EXPECT_EQ(Cell(model, "quiet", TRecordingsModel::Station), "quiet");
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
