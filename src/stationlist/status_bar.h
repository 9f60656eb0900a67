// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar2: six text panels (station count, total listeners, recordings with the room
// left for rules, last update, an empty one, the last failure, a failed refresh among
// them), each a label a screen reader can read. Each panel is as wide as its text in the
// program's font (never narrower than its set width); panel 4, which nothing writes, takes
// no room while it is empty; the last takes the room left. A text cut off is a panel's tool
// tip, and so are a failure's details (the library's own words).
// Tested by tests/stationlist/status_bar_test.cpp.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <array>
#include <cstdint>

#include "directory/station_table.h"

namespace tavimo {

// The texts of panels 0 to 2 for a table of `count` stations with `listeners` in all and
// `recording` stations recording.
QString StationCountText(int count);
QString ListenersText(std::int32_t listeners);
QString RecordingText(int recording);

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 6;

  explicit TStatusBar(QWidget* parent = nullptr);

  // Panels 0 to 2. The stations are read again only when the table (TStationTable::Changes)
  // or a station's recording (RecordingChanges) changed since the last call, and a panel's
  // text is set only when it differs. When a merge holds the table the panels keep their
  // texts until the next call.
  void UpdateStatus(const TStationTable& table);
  // Panel 3: "最終更新：" and the local time. Panel 5 loses a refresh failure it still shows.
  void ShowLastUpdate();
  // Panel 5: the message of a failure; `detail`, when given, is its tool tip.
  void ShowFailure(const QString& message, const QString& detail = {});
  // Panel 5: the directory could not be reached, why, and when the list was last updated
  // (or that it never was). `reason` is the short text of why; after a line break it may
  // carry the transfer's own words, which become the tool tip. Each part is cut to
  // kReasonCharacters.
  void ShowRefreshFailure(const QString& reason);
  static constexpr qsizetype kReasonCharacters = 200;

  QLabel* Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetPanelText(int i, const QString& text);
  void FitPanel(int i);  // panel i as wide as its text, at least its set width
  // The tool tips of the panels whose text is not all in sight.
  void UpdateToolTips();

  static constexpr std::array<int, kPanelCount> kMinimumWidths{110, 110, 150, 110, 110, 110};
  static constexpr int kEmptyPanel = 4;

  std::array<QLabel*, kPanelCount> panels_{};
  // What UpdateStatus read last, and of which state of which table.
  struct {
    const TStationTable* Table = nullptr;
    std::uint64_t TableChanges = 0;
    std::uint64_t RecordingChanges = 0;
    int Count = 0;
    std::int32_t Listeners = 0;
    int Recording = 0;
  } sums_;
  QString last_update_;     // the time panel 3 shows, "" before the first update
  QString refresh_failure_;  // the text ShowRefreshFailure put in panel 5
  QString failure_detail_;   // the tool tip of the failure panel 5 shows
};

}  // namespace tavimo
