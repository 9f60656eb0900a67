// The rules' actions: window work is posted to the main window with copies of its data and
// dropped if the window is gone, a merge's notices in one event at its end; the recorder is
// called directly, as the record button does.
#include "app/notices/rule_actions.h"

#include <QMetaObject>

#include "app/window/form1.h"
#include "directory/station_key.h"
#include "events/event_class.h"
#include "text/cp932_convert.h"

namespace tavimo {

TRuleActions::TRuleActions(TForm1& form, const TStationTable& table, TStreamRecorder& recorder,
                           TOnAirHistory& history, TDiskGuard& disk_guard)
    : form_(form), table_(table), recorder_(recorder), history_(history), disk_guard_(disk_guard) {}

void TRuleActions::ShowBalloon(std::string title, std::string text) {
  std::lock_guard lock(mutex_);
  notices_.AddBalloon(std::move(title), std::move(text));
}

void TRuleActions::FlashTaskBar() {
  std::lock_guard lock(mutex_);
  notices_.AddFlash();
}

void TRuleActions::PlaySound(std::string path) {
  std::lock_guard lock(mutex_);
  notices_.AddSound(std::move(path));
}

void TRuleActions::Notified(const TEventClass& rule, const TLadioClass& station) {
  TOnAirEntry entry{OnAirTimeNow(), Cp932ToUtf8(rule.EventName), Cp932ToUtf8(station.FieldValue("NAM")),
                    Cp932ToUtf8(station.FieldValue("GNL")), Cp932ToUtf8(station.FieldValue("DJ")),
                    StationKey(station.FieldValue("SRV"), station.FieldValue("PRT"),
                               station.FieldValue("MNT"))};
  std::lock_guard lock(mutex_);
  on_air_.push_back(std::move(entry));
}

void TRuleActions::EndMerge() {
  TMergeNotices notices;
  std::vector<TOnAirEntry> on_air;
  {
    std::lock_guard lock(mutex_);
    std::swap(notices, notices_);
    std::swap(on_air, on_air_);
  }
  if (!on_air.empty()) {
    // On the download thread, once per merge; the window hears of the new lines.
    if (std::string failure = history_.Append(on_air); !failure.empty()) ShowError(std::move(failure));
    QMetaObject::invokeMethod(&form_, [form = &form_] { form->HistoryChanged(); }, Qt::QueuedConnection);
  }
  if (notices.Empty()) return;
  QMetaObject::invokeMethod(&form_, [form = &form_, notices = std::move(notices)] {
    for (const TMergeNotices::Balloon& balloon : notices.Balloons())
      form->ShowBalloon(QString::fromStdString(balloon.title), QString::fromStdString(balloon.text));
    if (notices.Flash()) form->FlashTaskBar();
    if (notices.Sound()) form->MediaPlay(QString::fromStdString(*notices.Sound()));
  }, Qt::QueuedConnection);
}

int TRuleActions::CountRecording() { return table_.CountRecording(); }

std::string TRuleActions::RecordingFolder() { return recorder_.RecordingFolder(); }

void TRuleActions::StartRecording(TLadioClass& station, const std::string& folder) {
  if (station.IsRecording()) return;
  if (!disk_guard_.MayStart(folder, [this](std::string message) { ShowError(std::move(message)); })) return;
  recorder_.StartRecording(station, folder);
}

void TRuleActions::StopRecording(TLadioClass& station) { recorder_.StopRecording(station); }

void TRuleActions::ShowError(std::string message) {
  QMetaObject::invokeMethod(&form_, [form = &form_, message = std::move(message)] {
    form->ApplicationEvents1Exception(QString::fromStdString(message));
  }, Qt::QueuedConnection);
}

}  // namespace tavimo
