// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-off to the desktop's media player: a test application registered for
// audio/x-mpegurl in a temporary XDG data folder is started with exactly the stream URL and
// ".m3u" as its one argument; without a selection nothing starts; without any player the
// caller gets GLib's reason.
#include "audio/media_player_handoff.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audio/audio_core_support.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

using namespace std::chrono_literals;

TEST(MediaPlayerHandoffTest, TheDefaultPlaylistApplicationGetsTheUrlAsItsOneArgument) {
  fixtures::TemporaryFolder folder;
  const std::string data = folder.Path() + "/data";
  const std::string config = folder.Path() + "/config";
  const std::string arguments = folder.Path() + "/arguments";
  std::filesystem::create_directories(data + "/applications");
  std::filesystem::create_directories(config);
  const std::string script = folder.Path() + "/player.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << arguments << ".part\n"
                        << "mv " << arguments << ".part " << arguments << "\n";
  ::chmod(script.c_str(), 0755);
  std::ofstream(data + "/applications/tavimo-test-player.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test player\nExec=" << script << " %u\n"
      << "MimeType=audio/x-mpegurl;\n";
  std::ofstream(config + "/mimeapps.list")
      << "[Default Applications]\naudio/x-mpegurl=tavimo-test-player.desktop\n";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("XDG_DATA_DIRS", data.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);

  EXPECT_EQ(HandOffToMediaPlayer(nullptr), "");  // nothing to hand off, nothing started
  auto station = MakeStation("radio.example", 8000, "/b c;$(x)", "audio/mpeg", "n");
  ASSERT_EQ(HandOffToMediaPlayer(station.get()), "");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(arguments); }, 10s));
  EXPECT_EQ(ReadFile(arguments), "1\nhttp://radio.example:8000/b c;$(x).m3u\n");
}

TEST(MediaPlayerHandoffTest, WithoutAnyPlayerTheReasonComesBack) {
  fixtures::TemporaryFolder folder;  // no applications, no xdg-open
  for (const char* variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "PATH"}) {
    ::setenv(variable, folder.Path().c_str(), 1);
  }
  const std::string failure = OpenPlaylistUrl("http://radio.example:8000/live.m3u");
  EXPECT_NE(failure.find("xdg-open"), std::string::npos) << failure;
}

}  // namespace
}  // namespace tavimo
