// SPDX-License-Identifier: GPL-3.0-or-later
// Station record, field lookup, station key and stream kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "directory/station.h"
#include "directory/station_key.h"
#include "text/cp932.h"

namespace tavimo {
namespace {

using ::testing::ElementsAre;

TEST(StreamKind, SubstringsInOrderWithCaseSignificant) {
  const std::pair<const char*, TStreamKind> cases[] = {
      {"audio/mpeg", TStreamKind::MP3},      {"application/ogg", TStreamKind::Ogg},
      {"audio/aacp", TStreamKind::AAC},      {"audio/MPEG", TStreamKind::None},
      {"mpeg ogg", TStreamKind::Ogg},        {"aac mpeg", TStreamKind::MP3},
      {"", TStreamKind::None},               {"audio/x-ogg-aac", TStreamKind::Ogg},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(StreamKind(type), kind) << type;
}

TEST(FieldValue, FirstEntryWhoseNameMatchesIgnoringCase) {
  const std::vector<std::string> fields = {"nam=x", "URL=a=b", "GNL=one", "GNL=two",
                                           "SONG", " DJ = y ", "=empty name"};
  const std::pair<const char*, const char*> cases[] = {
      {"NAM", "x"}, {"url", "a=b"}, {"GNL", "one"}, {"SONG", ""},
      {"DJ", ""},   {" DJ ", " y "}, {"", "empty name"}, {"MISSING", ""},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(FieldValue(fields, name), value) << name;
}

TEST(FieldValue, SecondByteIsNotAnEqualsSign) {
  // 0x82 0x3D is not a valid character, but the byte after a lead byte belongs to it.
  const std::vector<std::string> fields = {"\x82=A=1"};
  EXPECT_EQ(FieldValue(fields, "\x82=A"), "1");
}

// Field lists that try the index: duplicates, letter case, entries without "=", "=" as a
// second byte, names the collator may find equal to a known one, entries past the index.
std::vector<std::vector<std::string>> TrickyFieldLists() {
  std::vector<std::vector<std::string>> lists = {
      {},
      {"NAM=a", "NAM=b", "nam=c"},
      {"nam=lower", "Nam=mixed", "NAM=upper"},
      {"NAM", "NAM=after an entry without equals sign"},
      {"\x82=NAM=1", "NAM=2", "\x82=A=3"},
      {"NAME=long", "NA=short", "NAM =space", " NAM=space", "NAM=plain"},
      {"URL=a=b", "=empty name", "SRV=", "PRT==", "MNT=/m"},
      {"\x82\x6d\x82\x60\x82\x6c=full width", "NAM=ascii", "\x82\x6e\x82\x6a=ok"},
      {"N\x01" "AM=ignorable byte", "NAM=plain", "S\x7fRV=delete", "SRV=s"},
      {"nam\x82=trail is the equals sign", "NAM=x"},
      {"\x82\xa0=kana", "GNL=\x83\x41\x83\x6a", "DJ=\x82\xc8"},
      {"TIMS=t", "SRV=s", "PRT=p", "MNT=m", "TYPE=y", "NAM=n", "GNL=g", "DESC=d", "SONG=o",
       "URL=u", "CLN=1", "CLNS=2", "MAX=3", "BIT=4", "SMPL=5", "CHS=6", "DJ=j"},
  };
  // Past what a byte of the index holds: the first NAM at 280, a DJ at 3 and again later.
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("X" + std::to_string(i) + "=" + std::to_string(i));
  many[3] = "DJ=early";
  many[280] = "nam=late";
  many[290] = "NAM=later";
  many[299] = "DJ=again";
  lists.push_back(many);
  return lists;
}

// Every name the program reads in two spellings, and names that are not indexed.
const std::vector<std::string>& QueriedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"NAME", "", " NAM", "NAM ", "X3", "\x82=A", "\x82=NAM",
                                    "\x82\x6d\x82\x60\x82\x6c", "N\x01" "AM", "nam\x82"};
    for (const char* name : {"TIMS", "SRV", "PRT", "MNT", "TYPE", "NAM", "GNL", "DESC", "SONG",
                             "URL", "CLN", "CLNS", "MAX", "BIT", "SMPL", "CHS", "DJ"}) {
      all.emplace_back(name);
      all.push_back(AsciiLower(name));
    }
    return all;
  }();
  return names;
}

TEST(FieldValue, IndexedReadEqualsTheScan) {
  for (const std::vector<std::string>& list : TrickyFieldLists()) {
    TLadioClass assigned;
    assigned.Fields = list;
    std::vector<std::string_view> views(list.begin(), list.end());
    TLadioClass merged;
    merged.Fields = {"NAM=old", "DJ=old", "SRV=old"};  // the merge assigns over old fields
    merged.Fields.Assign(views);
    ASSERT_EQ(assigned.Fields.Entries(), list);  // order and text as they came
    ASSERT_EQ(merged.Fields.Entries(), list);
    for (const std::string& name : QueriedNames()) {
      const std::string_view scanned = FieldValue(list, name);
      EXPECT_EQ(assigned.FieldValue(name), scanned) << ::testing::PrintToString(name);
      EXPECT_EQ(merged.FieldValue(name), scanned) << ::testing::PrintToString(name);
    }
  }
}

TEST(FieldValue, TheIndexFollowsItsFields) {
  TLadioClass station;
  station.Fields = {"A=1", "B=2", "NAM=n", "DJ=d"};
  TLadioClass copy;
  copy.Fields = station.Fields;
  EXPECT_EQ(copy.FieldValue("NAM"), "n");
  station.Fields = {"NAM=short"};  // fewer entries than the old position
  EXPECT_EQ(station.FieldValue("NAM"), "short");
  EXPECT_EQ(station.FieldValue("DJ"), "");
  TLadioClass moved;
  moved.Fields = std::move(copy.Fields);
  EXPECT_EQ(moved.FieldValue("DJ"), "d");
  EXPECT_THAT(moved.Fields, ElementsAre("A=1", "B=2", "NAM=n", "DJ=d"));
  EXPECT_TRUE(copy.Fields.empty());  // NOLINT(bugprone-use-after-move): left empty on purpose
  EXPECT_EQ(copy.FieldValue("DJ"), "");
}

TEST(StationKey, Md5OfServerColonPortAndMount) {
  EXPECT_EQ(StationKey("a", "8000", "/b"), "2b0fbe318211628e81ae4dda70f7fcf0");
  EXPECT_EQ(StationKey("", "", ""), "853ae90f0351324bd73ea615e6487517");
  EXPECT_NE(StationKey("A", "8000", "/b"), StationKey("a", "8000", "/b"));
}

TEST(Station, StreamUrlJoinsServerPortAndMount) {
  TLadioClass station;
  station.Fields = {"SRV=a", "PRT=8000", "MNT=/b"};
  EXPECT_EQ(station.StreamURL(), "http://a:8000/b");
  EXPECT_EQ(TLadioClass().StreamURL(), "http://:");
}

// Stands in for the stream recorder, which is not part of the directory.
class FakeRecorder : public TStationRecorder {
 public:
  bool Running() const override { return running; }
  void RequestStop() override { ++stop_requests; }
  bool running = false;
  int stop_requests = 0;
};

TEST(Station, RecordingNeedsARunningRecorder) {
  auto recorder = std::make_shared<FakeRecorder>();
  {
    TLadioClass station;
    EXPECT_FALSE(station.IsRecording());
    station.SetRecorder(recorder);
    EXPECT_FALSE(station.IsRecording());  // exists but has not begun
    station.StopRecording();
    EXPECT_EQ(recorder->stop_requests, 0);
    recorder->running = true;
    EXPECT_TRUE(station.IsRecording());
  }
  EXPECT_EQ(recorder->stop_requests, 1);  // destroying the record asks the recorder to stop
}

}  // namespace
}  // namespace tavimo
