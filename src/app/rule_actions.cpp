// The rules' actions: window work is posted to the main window with copies of its data and
// dropped if the window is gone, a merge's notices in one event at its end; the recorder is
// called directly, as the record button does.
#include "app/rule_actions.h"

#include <QMetaObject>

#include "app/form1.h"

namespace tavimo {

TRuleActions::TRuleActions(TForm1& form, const TStationTable& table, TStreamRecorder& recorder)
    : form_(form), table_(table), recorder_(recorder) {}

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

void TRuleActions::EndMerge() {
  TMergeNotices notices;
  {
    std::lock_guard lock(mutex_);
    std::swap(notices, notices_);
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
  recorder_.StartRecording(station, folder);
}

void TRuleActions::StopRecording(TLadioClass& station) { recorder_.StopRecording(station); }

void TRuleActions::ShowError(std::string message) {
  QMetaObject::invokeMethod(&form_, [form = &form_, message = std::move(message)] {
    form->ApplicationEvents1Exception(QString::fromStdString(message));
  }, Qt::QueuedConnection);
}

}  // namespace tavimo
