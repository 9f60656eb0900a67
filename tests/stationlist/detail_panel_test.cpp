// The detail panel: the four boxes and the field list filled from a station, and the page
// the browser pane is sent to for a URL value.
#include <gtest/gtest.h>

#include "stationlist/browser_target.h"
#include "stationlist/detail_panel.h"
#include "stationlist/qt_text.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

TEST(DetailPanelTest, BoxesShowTheirCaptionsUntilTheFirstStation) {
  TDetailPanel panel;
  EXPECT_EQ(panel.Memo1->toPlainText(), QString::fromUtf8("番組名"));
  EXPECT_EQ(panel.Memo2->toPlainText(), QString::fromUtf8("ジャンル"));
  EXPECT_EQ(panel.Memo3->toPlainText(), QString::fromUtf8("解説"));
  EXPECT_EQ(panel.Memo4->toPlainText(), QString::fromUtf8("曲"));
  EXPECT_TRUE(panel.Memo1->font().bold());
  EXPECT_TRUE(panel.Memo1->isReadOnly());
  EXPECT_EQ(panel.ListView2->columnCount(), 2);
  EXPECT_TRUE(panel.ListView2->isHeaderHidden());
  EXPECT_EQ(panel.C1->text(), QString::fromUtf8("コピー(&C)"));
}

TEST(DetailPanelTest, ShowStationFillsBoxesAndFieldList) {
  TDetailPanel panel;
  TLadioClass station;
  station.Fields = {"NAM=" + Utf8ToCp932("表参道ラジオ"), "GNL=jazz", "URL=http://a/?x=1",
                    "DESC=d", "SONG=s", ""};
  panel.ShowStation(station);
  EXPECT_EQ(panel.Memo1->toPlainText(), QString::fromUtf8("表参道ラジオ"));
  EXPECT_EQ(panel.Memo2->toPlainText(), "jazz");
  EXPECT_EQ(panel.Memo3->toPlainText(), "d");
  EXPECT_EQ(panel.Memo4->toPlainText(), "s");
  ASSERT_EQ(panel.ListView2->topLevelItemCount(), 6);
  EXPECT_EQ(panel.ListView2->topLevelItem(0)->text(0), QString::fromUtf8("NAM"));
  EXPECT_EQ(panel.ListView2->topLevelItem(0)->text(1), QString::fromUtf8("表参道ラジオ"));
  EXPECT_EQ(panel.ListView2->topLevelItem(2)->text(1), "http://a/?x=1");  // after the first "="
  EXPECT_EQ(panel.ListView2->topLevelItem(5)->text(0), "");  // an empty entry: empty row
  EXPECT_EQ(panel.ListView2->topLevelItem(5)->text(1), "");

  TLadioClass other;
  other.Fields = {"NAM=n"};
  panel.ShowStation(other);  // replaces everything
  EXPECT_EQ(panel.ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(panel.Memo2->toPlainText(), "");
}

TEST(BrowserTargetTest, OnlyHttpAddressesLoad) {
  const struct {
    const char* url;
    const char* target;
  } cases[] = {
      {"http://www.example.jp/~dj1/index.html?id=3", "http://www.example.jp/~dj1/index.html?id=3"},
      {"", "about:blank"},
      {"https://example.jp/", "about:blank"},  // no "http://" in it
      {"HTTP://EXAMPLE.JP/", "about:blank"},
      {"javascript:alert('http://x')", "about:blank"},
      {"file:///etc/passwd?http://x", "about:blank"},
      {"see http://example.jp/", "about:blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserTarget(c.url), QString::fromUtf8(c.target)) << c.url;
}

TEST(QtTextTest, Cp932RoundTrip) {
  const std::string cp932 = Utf8ToCp932("ソ表～①");
  EXPECT_EQ(FromCp932(cp932), QString::fromUtf8("ソ表～①"));
  EXPECT_EQ(ToCp932(FromCp932(cp932)), cp932);
}

}  // namespace
}  // namespace tavimo
