// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileName, the extension table and the recording file name pattern.
#include "audio/recording_file_name.h"

#include <gtest/gtest.h>

#include "audio/safe_file_name.h"

namespace tavimo {
namespace {

TEST(SafeFileNameTest, ReplacesTheUnsafeCharactersCharacterByCharacter) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"A/B:C", "A\x81\x5E" "B\x81\x46" "C"},
      {"\\/:*?\"<>|", "\x81\x8F\x81\x5E\x81\x46\x81\x96\x81\x48\x81\x68\x81\x83\x81\x84\x81\x62"},
      {std::string("a\0b", 3), "a\x81\x51" "b"},
      {"\x83\x5C", "\x83\x5C"},          // ソ: its second byte is a backslash
      {"\x95\x5C/", "\x95\x5C\x81\x5E"},  // 表 then a slash
      {"\x83\x7C|", "\x83\x7C\x81\x62"},  // ポ (second byte |) then a bar
      {" .name. ", " .name. "},
      {"\t\x01", "\t\x01"},
      {"", ""},
      {"end\x82", "end\x82"},  // a lead byte at the very end stays as it is
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(RecordingFileNameTest, ExtensionFollowsTheKindOfTypeAsStored) {
  const std::pair<const char*, const char*> cases[] = {
      {"audio/aacp", "m4a"}, {"application/ogg", "ogg"}, {"audio/mpeg", "mp3"},
      {"audio/MPEG", "bin"}, {"", "bin"},
  };
  for (const auto& [type, extension] : cases) {
    EXPECT_EQ(RecordingExtension(StreamKind(type)), extension) << type;
  }
}

TEST(RecordingFileNameTest, StartTimeHasFourDigitYearsAndZeroPaddedFields) {
  std::tm time{};
  time.tm_year = 2012 - 1900;
  time.tm_mon = 1;
  time.tm_mday = 1;
  time.tm_hour = 9;
  time.tm_min = 5;
  time.tm_sec = 3;
  EXPECT_EQ(RecordingStartTime(time), "2012-02-01 09-05-03");
  time.tm_year = 99 - 1900;
  EXPECT_EQ(RecordingStartTime(time), "0099-02-01 09-05-03");
}

TEST(RecordingFileNameTest, FolderGetsOneSlashAndTheNameBecomesUtf8) {
  std::tm time{};
  time.tm_year = 2011 - 1900;
  time.tm_mon = 8;
  time.tm_mday = 6;
  time.tm_hour = 20;
  time.tm_min = 38;
  time.tm_sec = 46;
  EXPECT_EQ(RecordingFileName("/p/Rec/", "Night Radio", time, "mp3"),
            "/p/Rec/Night Radio(2011-09-06 20-38-46).mp3");
  EXPECT_EQ(RecordingFileName("/p/rule", "Night Radio", time, "ogg"),
            "/p/rule/Night Radio(2011-09-06 20-38-46).ogg");
  EXPECT_EQ(RecordingFileName("/r/", SafeFileName("\x83\x5C/x"), time, "bin"),
            "/r/\xE3\x82\xBD\xEF\xBC\x8Fx(2011-09-06 20-38-46).bin");  // ソ／x
}

// 80 kana and more: the name part is cut at a character so that the whole file name fits
// in 255 bytes, with the time, the copy number and the extension whole.
TEST(RecordingFileNameTest, ALongNameIsCutAtACharacterToFit) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mday = 1;
  struct Case {
    std::string base_cp932;
    int copy;
    std::string kept_utf8;  // of the name part
  };
  std::string kana80, kana_utf8_76, kana_utf8_75;
  for (int i = 0; i < 80; ++i) kana80 += "\x83\x41";  // ア
  for (int i = 0; i < 76; ++i) kana_utf8_76 += "\xE3\x82\xA2";
  kana_utf8_75 = kana_utf8_76.substr(3);
  const std::string ascii(300, 'n');
  const Case cases[] = {
      {kana80, 1, kana_utf8_76},             // 228 of 230 bytes
      {kana80, 2, kana_utf8_75},             // " (2)" takes four more
      {ascii, 1, std::string(230, 'n')},
      {"a" + kana80, 1, "a" + kana_utf8_76},  // 229 bytes: the next kana would pass
      {std::string(230, 'n'), 1, std::string(230, 'n')},  // exactly full: kept whole
  };
  for (const Case& c : cases) {
    const std::string path = RecordingFileName("/r/", c.base_cp932, time, "mp3", c.copy);
    const std::string tail = c.copy >= 2 ? "(2026-01-01 00-00-00) (2).mp3" : "(2026-01-01 00-00-00).mp3";
    EXPECT_EQ(path, "/r/" + c.kept_utf8 + tail) << c.base_cp932.size() << " " << c.copy;
    EXPECT_LE(path.size() - 3, kMaxFileNameBytes);
  }
}

}  // namespace
}  // namespace tavimo
