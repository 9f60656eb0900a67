// The rules' actions: window work is posted to the main window with copies of its data and
// dropped if the window is gone; the recorder is called directly, as the record button does.
#include "app/rule_actions.h"

#include <QMetaObject>

#include "app/form1.h"

namespace tavimo {

TRuleActions::TRuleActions(TForm1& form, const TStationTable& table, TStreamRecorder& recorder)
    : form_(form), table_(table), recorder_(recorder) {}

void TRuleActions::ShowBalloon(std::string title, std::string text) {
  QMetaObject::invokeMethod(&form_, [form = &form_, title = std::move(title), text = std::move(text)] {
    form->ShowBalloon(QString::fromStdString(title), QString::fromStdString(text));
  }, Qt::QueuedConnection);
}

void TRuleActions::FlashTaskBar() {
  QMetaObject::invokeMethod(&form_, [form = &form_] { form->FlashTaskBar(); }, Qt::QueuedConnection);
}

void TRuleActions::PlaySound(std::string path) {
  QMetaObject::invokeMethod(&form_, [form = &form_, path = std::move(path)] {
    form->MediaPlay(QString::fromStdString(path));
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
