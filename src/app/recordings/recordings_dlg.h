// TRecordingsDlg: the recordings window, the running recordings as TRecordingsModel lists
// them, refreshed every second while it is shown, and a button that stops the selected one.
// Non-modal. Tested by tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "app/recordings/recordings_model.h"
#include "audio/stream_recorder.h"
#include "stationlist/table_tasks.h"

namespace tavimo {

class TRecordingsDlg : public QDialog {
  Q_OBJECT

 public:
  // The stop runs through `tasks`, so that it waits for no merge.
  TRecordingsDlg(TStationTable& table, TStreamRecorder& recorder, TTableTasks& tasks,
                 QWidget* parent = nullptr);

  TRecordingsModel& Model() { return *model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StopSelected();

  TStationTable& table_;
  TStreamRecorder& recorder_;
  TTableTasks& tasks_;
  TRecordingsModel* model_ = nullptr;
  QTableView* List = nullptr;
  QPushButton* Stop = nullptr;
  QTimer refresh_;
};

}  // namespace tavimo
