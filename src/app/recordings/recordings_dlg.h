// SPDX-License-Identifier: GPL-3.0-or-later
// TRecordingsDlg: the recordings window, this session's recordings as TRecordingsModel lists
// them, refreshed every second while it is shown; buttons that open the selected recording's
// file or folder in the desktop's applications and stop it while it runs, and a line that
// says why something could not be opened. Non-modal.
// Tested by tests/app/recordings/recordings_dlg_test.cpp.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdint>

#include "app/recordings/recordings_model.h"
#include "audio/stream_recorder.h"
#include "stationlist/table_tasks.h"

namespace tavimo {

class TRecordingsDlg : public QDialog {
  Q_OBJECT

 public:
  // Neither a merge nor a recording's thread is waited for: the list is the recorder's, and
  // a stop is a request that runs through `tasks`, in order with the window's other presses.
  TRecordingsDlg(TStreamRecorder& recorder, TTableTasks& tasks, QWidget* parent = nullptr);

  TRecordingsModel& Model() { return *model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Refresh();
  void UpdateButtons();
  int SelectedRow() const;  // -1 when none
  void StopSelected();
  void OpenSelected(bool folder);

  TStreamRecorder& recorder_;
  TTableTasks& tasks_;
  TRecordingsModel* model_ = nullptr;
  QTableView* List = nullptr;
  QPushButton* OpenFolder = nullptr;
  QPushButton* Play = nullptr;
  QPushButton* Stop = nullptr;
  QLabel* Message = nullptr;  // why the last open failed; hidden when nothing failed
  QTimer refresh_;
};

}  // namespace tavimo
