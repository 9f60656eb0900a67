// SPDX-License-Identifier: GPL-3.0-or-later
// The detail panel: the four boxes and the field list filled from a station, boxes that
// wrap anywhere and show the start of each new text, fields of hostile sizes shown in part
// and kept whole, the bounded text itself, and the page the browser pane is sent to for a
// URL value.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "stationlist/browser_target.h"
#include "stationlist/detail_panel.h"
#include "text/qt/qt_text.h"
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
  panel.ShowStation({"NAM=" + Utf8ToCp932("表参道ラジオ"), "GNL=jazz", "URL=http://a/?x=1",
                     "DESC=d", "SONG=s", ""});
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

  panel.ShowStation({"NAM=n"});  // replaces everything
  EXPECT_EQ(panel.ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(panel.Memo2->toPlainText(), "");
}

TEST(DetailPanelTest, AStationWithoutFieldsStillReplacesTheCaptions) {
  TDetailPanel panel;
  panel.ShowStation({});
  EXPECT_EQ(panel.Memo1->toPlainText(), "");
  EXPECT_EQ(panel.ListView2->topLevelItemCount(), 0);
}

// The panel at its size in the window, shown, so that its boxes lay their texts out.
class ShownDetailPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.resize(TDetailPanel::kWidth, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  }
  static int Lines(const QPlainTextEdit* memo) {
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
      lines += block.layout()->lineCount();
    return lines;
  }

  TDetailPanel panel;
};

TEST_F(ShownDetailPanelTest, LongTextsWrapAnywhereAndNeverScrollSideways) {
  std::string kana;
  for (int i = 0; i < 300; ++i) kana += Utf8ToCp932("あ");
  panel.ShowStation({"NAM=" + std::string(300, 'x'), "GNL=" + kana,
                     "DESC=http://www.example.jp/" + std::string(200, 'p') + ".html",
                     "SONG=words of a long song title " + std::string(20, 'w')});
  QCoreApplication::processEvents();
  for (const QPlainTextEdit* memo : {panel.Memo1, panel.Memo2, panel.Memo3, panel.Memo4}) {
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << memo->objectName().toStdString();
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << memo->objectName().toStdString();
    EXPECT_GT(Lines(memo), 1) << memo->objectName().toStdString();
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0) << memo->objectName().toStdString();
  }
}

TEST_F(ShownDetailPanelTest, EachNewStationShowsTheStartOfItsTexts) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\r\n";
  panel.ShowStation({"NAM=a", "DESC=" + lines});
  QCoreApplication::processEvents();
  QScrollBar* bar = panel.Memo3->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  // The same station again (a refresh selecting it anew): the reader's place stays.
  panel.ShowStation({"NAM=a", "DESC=" + lines});
  EXPECT_EQ(bar->value(), bar->maximum());
  panel.ShowStation({"NAM=b", "DESC=" + lines});
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(panel.Memo3->textCursor().position(), 0);
}

TEST_F(ShownDetailPanelTest, AHugeFieldIsShownInPartAndKeptWhole) {
  const std::string name(600000, 'n');  // no break anywhere
  std::string description;
  for (int i = 0; i < 200000; ++i) description += Utf8ToCp932("解");
  const std::vector<std::string> fields = {"NAM=" + name, "DESC=" + description, "GNL=short"};
  panel.ShowStation(fields);
  QCoreApplication::processEvents();
  const QString kMark{QChar(kCutMark)};
  const auto shown = static_cast<qsizetype>(kShownCharacters);
  EXPECT_EQ(panel.Memo1->toPlainText(), QString(shown, 'n') + kMark);
  EXPECT_EQ(panel.Memo3->toPlainText(), QString(shown, QChar(u'解')) + kMark);
  EXPECT_EQ(panel.Memo2->toPlainText(), "short");
  EXPECT_EQ(panel.ListView2->topLevelItem(0)->text(1), QString(shown, 'n') + kMark);
  EXPECT_EQ(panel.ListView2->topLevelItem(2)->text(1), "short");
  // Copying reads the whole values.
  EXPECT_EQ(panel.ShownFields(), fields);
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

TEST(QtTextTest, ShownTextIsBoundedAndCutBetweenCharacters) {
  const std::string kana = Utf8ToCp932("あ");  // two bytes
  const auto times = [](const std::string& unit, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += unit;
    return text;
  };
  const auto qtimes = [](const char* unit, std::size_t count) {
    QString text;
    for (std::size_t i = 0; i < count; ++i) text += QString::fromUtf8(unit);
    return text;
  };
  const QString mark{QChar(kCutMark)};
  const std::size_t n = kShownCharacters;
  const struct {
    std::string cp932;
    QString shown;
  } cases[] = {
      {"", ""},
      {times("a", n), qtimes("a", n)},
      {times("a", n + 1), qtimes("a", n) + mark},
      {times(kana, n), qtimes("あ", n)},
      {times(kana, n + 1), qtimes("あ", n) + mark},
      // One byte before the kana: the cut falls after a whole "あ", never inside one.
      {"a" + times(kana, n), "a" + qtimes("あ", n - 1) + mark},
      {times("a", n - 1) + kana + "b", qtimes("a", n - 1) + QString::fromUtf8("あ") + mark},
  };
  for (const auto& c : cases) {
    const QString shown = ShownText(c.cp932);
    EXPECT_EQ(shown, c.shown) << c.cp932.size() << " bytes";
    EXPECT_FALSE(shown.contains(QChar(0xFFFD))) << c.cp932.size() << " bytes";
  }
}

TEST(QtTextTest, Cp932RoundTrip) {
  const std::string cp932 = Utf8ToCp932("ソ表～①");
  EXPECT_EQ(FromCp932(cp932), QString::fromUtf8("ソ表～①"));
  EXPECT_EQ(ToCp932(FromCp932(cp932)), cp932);
}

}  // namespace
}  // namespace tavimo
