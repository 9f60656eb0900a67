// Station record, field lookup, station key and stream kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "directory/station.h"
#include "directory/station_key.h"

namespace tavimo {
namespace {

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
