// SPDX-License-Identifier: GPL-3.0-or-later
// The rules' actions: desktop work is posted with copies of its data, a merge's notices in
// one call at its end; the recorder is called directly, as the record button does.
#include "app/notices/rule_actions.h"

#include <QMetaObject>

#include "directory/station_key.h"
#include "events/apply_events.h"
#include "events/event_class.h"
#include "text/cp932_convert.h"

namespace tavimo {

TRuleActions::TRuleActions(const TEventList& rules, TStreamRecorder& recorder,
                           TOnAirHistory& history, TDiskGuard& disk_guard)
    : rules_(rules), recorder_(recorder), history_(history), disk_guard_(disk_guard) {}

template <typename Request>
void TRuleActions::Post(Request request) {
  QMetaObject::invokeMethod(&context_, [this, request = std::move(request)] {
    if (desktop_ != nullptr) request(*desktop_);
  }, Qt::QueuedConnection);
}

std::set<TRuleActions::TBroadcast> NotifiedBroadcasts(const std::vector<TOnAirEntry>& entries) {
  std::set<TRuleActions::TBroadcast> broadcasts;
  for (const TOnAirEntry& entry : entries)
    if (!entry.Tims.empty()) broadcasts.emplace(entry.Key, entry.Tims);
  return broadcasts;
}

namespace {

std::string KeyOf(const TLadioClass& station) {
  return StationKey(station.FieldValue("SRV"), station.FieldValue("PRT"), station.FieldValue("MNT"));
}

}  // namespace

void TRuleActions::ApplyEvents(const std::atomic<bool>& stop, TLadioClass& station) {
  // A restart is no reason to announce again a broadcast that was announced already.
  if (!station.Notified && !notified_before_.empty() &&
      notified_before_.contains({KeyOf(station), Cp932ToUtf8(station.FieldValue("TIMS"))}))
    station.Notified = true;
  tavimo::ApplyEvents(rules_, *this, station, &stop);
}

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
                    KeyOf(station), Cp932ToUtf8(station.FieldValue("TIMS"))};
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
    // Written on the user-interface thread, so that no file holds up the merge; what a
    // dropped call leaves the history writes at its end.
    history_.Add(std::move(on_air));
    QMetaObject::invokeMethod(&context_, [this] {
      const std::string failure = history_.Write();
      if (desktop_ == nullptr) return;
      if (!failure.empty()) desktop_->ShowFailure(QString::fromStdString(failure));
      desktop_->HistoryGrew();
    }, Qt::QueuedConnection);
  }
  if (notices.Empty()) return;
  Post([notices = std::move(notices)](TDesktopNotices& desktop) {
    for (const TMergeNotices::Balloon& balloon : notices.Balloons())
      desktop.ShowBalloon(QString::fromStdString(balloon.title), QString::fromStdString(balloon.text));
    if (notices.Flash()) desktop.FlashTaskBar();
    if (notices.Sound()) desktop.PlayAlertSound(QString::fromStdString(*notices.Sound()));
  });
}

void TRuleActions::StartRecording(TLadioClass& station, const std::string& folder) {
  if (station.IsRecording()) return;
  if (!disk_guard_.MayStart(folder, [this](std::string message) { ShowError(std::move(message)); })) return;
  recorder_.StartRecording(station, folder, /*automatic=*/true);
}

void TRuleActions::StopRecording(TLadioClass& station) {
  // A recording the user started with 録音 is the user's to end.
  const auto present = std::dynamic_pointer_cast<TDownloadThread>(station.Recorder());
  if (present && present->Automatic()) recorder_.StopRecording(station);
}

void TRuleActions::ShowError(std::string message) {
  Post([message = std::move(message)](TDesktopNotices& desktop) {
    desktop.ShowFailure(QString::fromStdString(message));
  });
}

}  // namespace tavimo
