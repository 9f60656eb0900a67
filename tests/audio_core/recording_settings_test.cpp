// ReadRecordingReconnect over Settings.ini texts: the key in its section only, letter case,
// spaces, the leading digits of the value, the first of two, a missing file.
#include "audio/recording_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/child_process.h"

namespace tavimo {
namespace {

TEST(RecordingSettingsTest, ReconnectIsReadFromItsSection) {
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
      {"[Recording]\nReconnect=\n", false},
      {"[Recording]\nReconnect=yes\n", false},  // no digits: 0
      {"[Recording]\nReconnect=1x\n", true},    // the leading digits
      {"[Message]\nReconnect=1\n", false},      // another section's key
      {"Reconnect=1\n[Recording]\n", false},
      {"[Recording]\nReconnect=0\nReconnect=1\n", false},  // the first counts
      {"[Recording]\n; Reconnect=1\n", false},
      {"", false},
  };
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/Settings.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(ReadRecordingReconnect(path), c.reconnect);
  }
  EXPECT_FALSE(ReadRecordingReconnect(folder.Path() + "/missing.ini"));
}

}  // namespace
}  // namespace tavimo
