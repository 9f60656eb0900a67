// StatusBar2: six text panels (station count, total listeners, recordings with the room
// left for rules, last update, an empty one, the last failure), each a label a screen reader
// can read. Tested by tests/stationlist/status_bar_test.cpp.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <array>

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

  // Panels 0 to 2 from one pass over the table. When a merge holds the table the panels
  // keep their texts until the next call.
  void UpdateStatus(const TStationTable& table);
  // Panel 3: "最終更新：" and the local time.
  void ShowLastUpdate();
  // Panel 5: the message of a failure.
  void ShowFailure(const QString& message);

  QLabel* Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }

 private:
  std::array<QLabel*, kPanelCount> panels_{};
};

}  // namespace tavimo
