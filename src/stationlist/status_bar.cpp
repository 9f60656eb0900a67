// Status bar panels and their texts.
#include "stationlist/status_bar.h"

#include <QTime>
#include <cstdint>
#include <mutex>

#include "stationlist/station_values.h"

namespace tavimo {

QString StationCountText(int count) { return QStringLiteral("番組数：") + QString::number(count); }

QString ListenersText(std::int32_t listeners) {
  return QStringLiteral("総リスナー数：") + QString::number(listeners);
}

QString RecordingText(int recording) {
  return QStringLiteral("録音中：") + QString::number(recording) + QStringLiteral(" (Remain:") +
         QString::number(MaxAutoRecordings - recording) + QStringLiteral(")");
}

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusBar2"));
  setFixedHeight(19);
  setSizeGripEnabled(false);
  const int widths[kPanelCount] = {110, 110, 150, 110, 110, 110};
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFixedWidth(widths[i]);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    addWidget(panel);
    panels_[static_cast<std::size_t>(i)] = panel;
  }
}

void TStatusBar::UpdateStatus(const TStationTable& table) {
  std::unique_lock lock(table.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  // The total is a 32-bit signed sum: it wraps past 2^31 listeners rather than growing.
  std::uint32_t total = 0;
  int recording = 0;
  for (int i = 0; i < table.Count(); ++i) {
    const TLadioClass& station = table.Record(i);
    total += static_cast<std::uint32_t>(IntegerValue(station.FieldValue("CLN")));
    if (station.IsRecording()) ++recording;
  }
  const int count = table.Count();
  lock.unlock();
  panels_[0]->setText(StationCountText(count));
  panels_[1]->setText(ListenersText(static_cast<std::int32_t>(total)));
  panels_[2]->setText(RecordingText(recording));
}

void TStatusBar::ShowLastUpdate() {
  panels_[3]->setText(QStringLiteral("最終更新：") +
                      QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TStatusBar::ShowFailure(const QString& message) { panels_[5]->setText(message); }

}  // namespace tavimo
