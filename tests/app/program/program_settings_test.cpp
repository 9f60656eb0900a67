// SPDX-License-Identifier: GPL-3.0-or-later
// Settings.ini: the [Message] keys as a user may write them, the defaults when the file or a
// key is missing, and the session reading it once at start (an unreadable one in panel 5; a
// FIFO in place of Settings.ini or Events.ini is refused there without waiting for a writer).
#include "app/program/program_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window_fixture.h"
#include "fixtures/child_process.h"
#include "fixtures/files.h"
#include "stationlist/status_bar.h"

namespace tavimo {
namespace {

TEST(ProgramSettingsTest, Parse) {
  const std::string pass = TMessageSettings::kDefaultPass;
  const struct {
    const char* text;
    std::string endpoint;
    std::string pass;
  } cases[] = {
      {"", "", pass},
      {"[Message]\r\nEndpoint=http://a.jp/m.cgi\r\nPass=secret\r\n", "http://a.jp/m.cgi", "secret"},
      {"[message]\nendpoint = http://a.jp/m.cgi \nPASS=\t\"p w\"\n", "http://a.jp/m.cgi", "p w"},
      {"[Message]\nEndpoint=http://a.jp/\n", "http://a.jp/", pass},   // Pass keeps its default
      {"[Message]\nPass=\n", "", ""},                                 // given empty: empty
      {"[Other]\nEndpoint=http://b.jp/\n[Message]\nEndpoint=http://a.jp/\n", "http://a.jp/", pass},
      {"[Message]\nEndpoint=http://a.jp/\nEndpoint=http://b.jp/\n", "http://a.jp/", pass},
      {"[Message]\nEndpoint=http://a.jp/\n[Message]\nPass=later\n", "http://a.jp/", pass},
      {"; [Message]\n[ Message ]\n;Endpoint=http://b.jp/\nEndpoint=http://a.jp/?x=1\n",
       "http://a.jp/?x=1", pass},
      {"Endpoint=http://b.jp/\n[Message]\nno equals sign\n", "", pass},  // outside a section
  };
  for (const auto& c : cases) {
    const TMessageSettings settings = ParseProgramSettings(c.text).Message;
    EXPECT_EQ(settings.Endpoint, c.endpoint) << c.text;
    EXPECT_EQ(settings.Pass, c.pass) << c.text;
  }
}

TEST(ProgramSettingsTest, RecordingReconnectIsReadFromItsSection) {
  struct Case {
    const char* text;
    bool reconnect;
  };
  const Case cases[] = {
      {"[Recording]\nReconnect=1\n", true},
      {"[Recording]\r\nReconnect=1\r\n", true},
      {"[recording]\n  reconnect = 1 \n", true},
      {"[Message]\nEndpoint=http://example/\n[Recording]\nReconnect=2\n", true},
      {"[Recording]\nReconnect=0\n", false},
      {"[Recording]\nReconnect=00\n", false},
      {"[Recording]\nReconnect=\n", false},
      {"[Recording]\nReconnect=yes\n", false},  // no digits: 0
      {"[Recording]\nReconnect=1x\n", true},    // the leading digits
      {"[Message]\nReconnect=1\n", false},      // another section's key
      {"Reconnect=1\n[Recording]\n", false},
      {"[Recording]\nReconnect=0\nReconnect=1\n", false},  // the first counts
      {"[Recording]\n; Reconnect=1\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProgramSettings(c.text).RecordingReconnect, c.reconnect) << c.text;
  // The message keys are read beside it.
  const TProgramSettings both = ParseProgramSettings("[Recording]\nReconnect=1\n[Message]\nEndpoint=http://e/\n");
  EXPECT_TRUE(both.RecordingReconnect);
  EXPECT_EQ(both.Message.Endpoint, "http://e/");
}

TEST(ProgramSettingsTest, AMissingFileGivesTheDefaults) {
  fixtures::TemporaryFolder folder;
  std::string error;
  const TProgramSettings settings = ReadProgramSettings(SettingsFileName(folder.Path()), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(settings.Message.Endpoint, "");
  EXPECT_EQ(settings.Message.Pass, "m3x5q614");
}

TProgramOptions OptionsIn(const fixtures::TemporaryFolder& folder) {
  TProgramOptions options;
  options.Directory = "http://127.0.0.1:9";  // the window is not shown: nothing is fetched
  options.PortableFolder = folder.Path();
  return options;
}

TEST(ProgramSettingsTest, TheSessionReadsTheFileOfItsProgramFolder) {
  fixtures::TemporaryFolder folder;
  fixtures::WriteFile(SettingsFileName(folder.Path()),
                      "[Message]\r\nEndpoint=http://127.0.0.1:1/m.cgi\r\nPass=abc\r\n");
  testing::WindowFixture<> window(OptionsIn(folder));
  EXPECT_EQ(window.session->Settings().Message.Endpoint, "http://127.0.0.1:1/m.cgi");
  EXPECT_EQ(window.session->Settings().Message.Pass, "abc");
  EXPECT_TRUE(window.session->StartErrors().empty());
  window.session->End();
  // Never written.
  EXPECT_EQ(fixtures::ReadFile(SettingsFileName(folder.Path())),
            "[Message]\r\nEndpoint=http://127.0.0.1:1/m.cgi\r\nPass=abc\r\n");
}

TEST(ProgramSettingsTest, AnUnreadableFileIsShownInPanelFiveAndTheDefaultsHold) {
  fixtures::TemporaryFolder folder;
  std::filesystem::create_directory(SettingsFileName(folder.Path()));
  testing::WindowFixture<> window(OptionsIn(folder));
  EXPECT_EQ(window.session->Settings().Message.Pass, "m3x5q614");
  ASSERT_EQ(window.session->StartErrors().size(), 1u);
  const QString shown = window.Child<TStatusBar>("StatusBar2")->Panel(5)->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Settings.ini を読めません: "))) << shown.toStdString();
}

// Past its bound a start that waits on a FIFO fails the test and is freed: the FIFO gets
// both ends, which ends a blocked open, and a line, which ends a blocked read.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string fifo)
      : thread_([this, fifo = std::move(fifo)] {
          std::unique_lock lock(mutex_);
          if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; })) return;
          ADD_FAILURE() << "the start waited on " << fifo;
          const int both_ends = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
          if (both_ends >= 0) {
            [[maybe_unused]] const ssize_t n = write(both_ends, "\n", 1);
            close(both_ends);
          }
        }) {}
  ~FifoWatchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;  // guards finished_
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;  // last: starts once the rest exists
};

TEST(ProgramSettingsTest, AFifoInPlaceOfAFileOfTheStartIsShownInPanelFiveWithoutWaiting) {
  const struct {
    const char* file;
    const char* said;
  } cases[] = {
      {"Settings.ini", "Settings.ini を読めません: "},
      {"Events.ini", "イベントを読み込めません: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fixtures::TemporaryFolder folder;
    const std::string fifo = folder.Path() + "/" + c.file;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::optional<testing::WindowFixture<>> window;
    {
      FifoWatchdog watchdog(fifo);
      window.emplace(OptionsIn(folder));
    }
    const std::string expected = c.said + fifo + ": 通常のファイルではありません";
    EXPECT_EQ(window->session->StartErrors(), std::vector<std::string>{expected});
    EXPECT_EQ(window->Child<TStatusBar>("StatusBar2")->Panel(5)->text().toStdString(), expected);
    FifoWatchdog watchdog(fifo);
    window->session->End();  // the end neither waits on it nor writes into it
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  }
}

}  // namespace
}  // namespace tavimo
