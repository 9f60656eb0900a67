// TForm1, the main window: owner of the station table, the running headline download, the
// list, the detail panel, the tool bar, the status bar, the timers and the tray icon, and
// the list window the merge drives. Its layout is built in form1_layout.cpp; the commands
// live in main_actions.cpp. Tested by tests/app/form1_test.cpp and tests/app/end_to_end.py.
#pragma once

#include <QMainWindow>
#include <QSlider>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/browser_pane.h"
#include "app/main_actions.h"
#include "app/program_options.h"
#include "app/rule_actions.h"
#include "audio/alert_player.h"
#include "audio/audio_engine.h"
#include "audio/record_button.h"
#include "audio/stream_player.h"
#include "audio/xy_graph.h"
#include "audio/stream_recorder.h"
#include "directory/headline_refresh.h"
#include "directory/list_window.h"
#include "directory/station_table.h"
#include "events/event_list.h"
#include "events/event_painter.h"
#include "stationlist/detail_panel.h"
#include "stationlist/station_delegate.h"
#include "stationlist/station_list_model.h"
#include "stationlist/status_bar.h"

namespace tavimo {

class TEventDlg;

class TForm1 : public QMainWindow, public TListWindow {
  Q_OBJECT

 public:
  // `output` is where the player's sound goes: the desktop's default output in the program.
  explicit TForm1(TProgramOptions options, TAudioOutput output = {}, QWidget* parent = nullptr);
  ~TForm1() override;  // FormDestroy

  // The shutdown handshake: stops the timers, then handles events until a running headline
  // download has finished. The program calls it when the window has closed, before the
  // dialogs (the rule editor saves the rules) go; FormDestroy calls it again.
  void WaitForListThread();

  TStationTable& Table() { return *table_; }
  bool ListThreadRunning() const { return refresh_ && refresh_->ListThreadRunning(); }
  const TProgramOptions& Options() const { return options_; }

  // The rules' painter for the list's rows and their accessible texts; null for none.
  void SetRowPainter(const TRowPainter* painter);
  // The event editor's rule list, before the window is shown: merges run its actions and
  // the list paints rows by it. It outlives the window.
  void SetRules(TEventList& rules);

  // --- state shared with the commands; PlayStream and PlayingKey are the player's,
  // AlertPlaying the alert player's
  TLadioClass* SelectedStation = nullptr;
  std::string SelectedKey;
  std::string PlayingKey;  // the list's copy of the player's, taken at each repaint
  int SortColumn = 0;
  int SortDirection = 1;
  std::string ProgramFolder;
  std::string RecordingFolder;
  TEventDlg* EventDlg = nullptr;  // the event editor, while it exists

  // --- the player (its output opens first, its stream is freed before the output goes),
  // the recorder and the alert sounds
  std::unique_ptr<TStreamPlayer> Player;
  std::unique_ptr<TStreamRecorder> Recorder;
  TAlertPlayer* WindowsMediaPlayer1 = nullptr;

  // --- components
  std::unique_ptr<TMainActions> Actions;  // the QActions themselves are children of the window
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel3 = nullptr;
  QMenuBar* ActionMainMenuBar1 = nullptr;
  QSplitter* Splitter3 = nullptr;
  QTableView* ListView1 = nullptr;
  TStationListModel* ListModel = nullptr;
  TStationDelegate* ListDelegate = nullptr;
  TBrowserPane* Panel4 = nullptr;
  TDetailPanel* Panel1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolWMPPlay = nullptr;
  QToolButton* ToolPlay = nullptr;
  TXYGraph* XYGraph1 = nullptr;
  QToolButton* ToolRecord = nullptr;
  QSlider* TrackBar1 = nullptr;
  TStatusBar* StatusBar2 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;  // the spectrum graph's
  QTimer* Timer4 = nullptr;
  QSystemTrayIcon* TrayIcon1 = nullptr;

  // --- TListWindow: the merge's synchronized steps
  void Synchronize(const std::function<void()>& step) override;
  void HideRows() override;
  void ForgetSelection(const TLadioClass* removed) override;
  void RestoreRows() override;
  void SortList() override;
  void ReselectStation() override;
  void ShowLastUpdate() override;
  void ApplyEvents(TGetListThread& thread, TLadioClass& station) override;
  void ProcessPendingMessages() override;  // runs the queued steps while the UI thread waits

 public slots:
  void Timer1Timer();
  void Timer2Timer();
  void Timer4Timer();
  void UpdateStatus();
  void ListView1SelectItem(int row);
  void ListView1ColumnClick(int column);
  void ApplicationEvents1Exception(const QString& message);

  void ToolPlayClick();
  void ToolRecordClick();
  void ToolWMPPlayClick();
  void TrackBar1Change(int position);
  void MediaPlay(const QString& sound_path);
  void C1Click();

  void ActionExitExecute();
  void ActionSearchExecute();
  void ActionSelectedCopyExecute();
  void ActionSelectedSuperCopyExecute();
  void ActionEventExecute();
  void ActionRefreshExecute();
  void ActionSendMailExecute();
  void ActionBrowserONOFFExecute();
  void ActionGotoNetradiExecute();
  void ActionViewSourceExecute();
  void ActionGotoHomepageExecute();
  void ActionVersionExecute();

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow

 private:
  void CreateComponents();  // form1_layout.cpp
  void ConnectComponents();
  void FormCreate();
  void FormDestroy();
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

  const TProgramOptions options_;
  std::unique_ptr<TStationTable> table_;
  std::unique_ptr<THeadlineRefresh> refresh_;
  const TEventList* rules_ = nullptr;
  std::unique_ptr<TEventPainter> painter_;
  std::unique_ptr<TRuleActions> rule_actions_;
};

}  // namespace tavimo
