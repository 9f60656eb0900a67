// SPDX-License-Identifier: GPL-3.0-or-later
// Status bar panels and their texts.
#include "stationlist/status_bar.h"

#include <QEvent>
#include <QMetaObject>
#include <QResizeEvent>
#include <QTime>
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "directory/station_recorder.h"
#include "text/qt/qt_text.h"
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
  for (int i = 0; i < kPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    const bool last = i == kPanelCount - 1;
    // The last panel's texts (failures) have no bound: it may not widen the window.
    panel->setSizePolicy(last ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Preferred);
    panel->setMinimumWidth(kMinimumWidths[static_cast<std::size_t>(i)]);
    addWidget(panel, last ? 1 : 0);
    panels_[static_cast<std::size_t>(i)] = panel;
  }
  // Nothing writes panel 4: while it is empty its room goes to the failures beside it.
  Panel(kEmptyPanel)->hide();
}

void TStatusBar::SetPanelText(int i, const QString& text) {
  QLabel* panel = panels_[static_cast<std::size_t>(i)];
  // The same text again changes nothing: nothing is measured or laid out.
  if (panel->text() == text) return;
  panel->setText(text);
  if (i == kEmptyPanel) panel->setVisible(!text.isEmpty());
  if (i != kPanelCount - 1) {
    FitPanel(i);
    // The layout places the panels when events are next handled; the tips are set then.
    QMetaObject::invokeMethod(this, &TStatusBar::UpdateToolTips, Qt::QueuedConnection);
  }
  UpdateToolTips();
}

void TStatusBar::FitPanel(int i) {
  QLabel* panel = panels_[static_cast<std::size_t>(i)];
  const int margins = panel->contentsMargins().left() + panel->contentsMargins().right() +
                      2 * panel->margin() + panel->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  panel->setFixedWidth(std::max(kMinimumWidths[static_cast<std::size_t>(i)],
                                panel->fontMetrics().horizontalAdvance(panel->text()) + margins));
}

void TStatusBar::changeEvent(QEvent* event) {
  QStatusBar::changeEvent(event);
  // The panels have their new font by now; their texts are measured again in it.
  if (event->type() != QEvent::FontChange) return;
  for (int i = 0; i < kPanelCount - 1; ++i) FitPanel(i);
  QMetaObject::invokeMethod(this, &TStatusBar::UpdateToolTips, Qt::QueuedConnection);
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  // The panels are placed after this handler.
  QMetaObject::invokeMethod(this, &TStatusBar::UpdateToolTips, Qt::QueuedConnection);
}

void TStatusBar::UpdateToolTips() {
  for (QLabel* panel : panels_) {
    // The part of the panel within the bar, less its frame.
    const QRect shown = panel->geometry().intersected(contentsRect()).marginsRemoved(panel->contentsMargins());
    const bool cut = panel->fontMetrics().horizontalAdvance(panel->text()) > shown.width();
    QString tip = cut ? panel->text() : QString();
    if (panel == panels_.back() && !failure_detail_.isEmpty())
      tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + failure_detail_;
    panel->setToolTip(tip);
  }
}

void TStatusBar::UpdateStatus(const TStationTable& table) {
  std::unique_lock lock(table.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  // Taken before the stations are read, so that a change during the pass is seen next time.
  const std::uint64_t recording_changes = RecordingChanges();
  const bool table_changed = sums_.Table != &table || sums_.TableChanges != table.Changes();
  if (table_changed) {
    // The total is a 32-bit signed sum: it wraps past 2^31 listeners rather than growing.
    std::uint32_t total = 0;
    for (int i = 0; i < table.Count(); ++i)
      total += static_cast<std::uint32_t>(IntegerValue(table.Record(i).FieldValue("CLN")));
    sums_.Count = table.Count();
    sums_.Listeners = static_cast<std::int32_t>(total);
  }
  if (table_changed || sums_.RecordingChanges != recording_changes) {
    int recording = 0;
    for (int i = 0; i < table.Count(); ++i)
      if (table.Record(i).IsRecording()) ++recording;
    sums_.Recording = recording;
  }
  sums_.Table = &table;
  sums_.TableChanges = table.Changes();
  sums_.RecordingChanges = recording_changes;
  lock.unlock();
  SetPanelText(0, StationCountText(sums_.Count));
  SetPanelText(1, ListenersText(sums_.Listeners));
  SetPanelText(2, RecordingText(sums_.Recording));
}

void TStatusBar::ShowLastUpdate() {
  last_update_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  SetPanelText(3, QStringLiteral("最終更新：") + last_update_);
  // The directory answers again; any other failure stays.
  if (!refresh_failure_.isEmpty() && Panel(5)->text() == refresh_failure_) ShowFailure(QString());
  refresh_failure_.clear();
}

void TStatusBar::ShowFailure(const QString& message, const QString& detail) {
  failure_detail_ = detail;
  SetPanelText(5, message);
}

namespace {

// At most kReasonCharacters of `text`, with the cut mark when it was longer: the reason may
// carry a server's own words (a status line's reason phrase).
QString Bounded(const QString& text) {
  QString shown = text.left(TStatusBar::kReasonCharacters);
  if (shown.size() < text.size()) shown += QChar(kCutMark);
  return shown;
}

}  // namespace

void TStatusBar::ShowRefreshFailure(const QString& reason) {
  const qsizetype line_break = reason.indexOf(QLatin1Char('\n'));
  const QString why = line_break < 0 ? reason : reason.left(line_break);
  const QString detail = line_break < 0 ? QString() : reason.mid(line_break + 1);
  refresh_failure_ = QStringLiteral("番組表を取得できません（") + Bounded(why) + QStringLiteral("）。") +
                     (last_update_.isEmpty() ? QStringLiteral("まだ一度も取得していません")
                                             : QStringLiteral("最終更新：") + last_update_);
  ShowFailure(refresh_failure_, Bounded(detail));
}

}  // namespace tavimo
