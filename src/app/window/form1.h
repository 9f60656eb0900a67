// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1, the main window: the list, the detail panel, the tool bar, the status bar, the
// timers and the tray icon over the parts of a TSession, the list window the merge drives,
// and the desktop the rules' notices reach. Its layout is built in form1_layout.cpp; the
// commands live in main_actions.cpp. The window and its dialogs keep the component names of
// the program it follows:
//   ListView1   the station list          Panel1  the detail panel (fields and boxes)
//   Panel4      the browser pane          StatusBar2  the status bar (five panels)
//   ToolPlay, ToolRecord, ToolWMPPlay     再生, 録音 and the hand-off to the media player
//   TrackBar1   the volume                XYGraph1    the spectrum graph
//   Timer1      the refresh, every 30 s   Timer2  the browser pane's own refresh
//   Timer3      the spectrum graph's      Timer4  the status bar and the recording marks, 1 s
//   TrayIcon1   the tray icon and its balloons
// Tested by tests/app/window/form1_test.cpp, form1_rules_test.cpp and the end-to-end scripts.
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QPoint>
#include <QSlider>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/browser_pane.h"
#include "app/window/main_actions.h"
#include "app/window/window_state.h"
#include "app/session.h"
#include "app/session_window.h"
#include "audio/qt/record_button.h"
#include "audio/qt/xy_graph.h"
#include "stationlist/detail_panel.h"
#include "stationlist/scroll_anchor.h"
#include "stationlist/station_delegate.h"
#include "stationlist/station_list_model.h"
#include "stationlist/station_list_view.h"
#include "stationlist/status_bar.h"
#include "stationlist/table_tasks.h"

namespace tavimo {

class TEventDlg;
class TCopySelectDlg;
class TDesktopNotifier;
class THistoryDlg;
class TQueryDlg;
class TRecordingsDlg;
class TSendMsgDlg;
class TVersionDlg;

class TForm1 : public QMainWindow, public TSessionWindow {
  Q_OBJECT

 public:
  // The window over `session`'s parts; the session outlives it.
  explicit TForm1(TSession& session, QWidget* parent = nullptr);
  ~TForm1() override;  // FormDestroy

  // What the window shows and acts on; for its tests.
  const TStationListModel& ListModel() const { return *ListModel1; }
  const TLadioClass* SelectedStation() const { return selected_station_; }
  const std::string& SelectedKey() const { return selected_key_; }
  int SortColumn() const { return sort_column_; }
  int SortDirection() const { return sort_direction_; }
  // The tray icon, with its menu of 再生/停止, 表示/隠す and 終了.
  const QSystemTrayIcon& TrayIcon() const { return *TrayIcon1; }

  // Selects the row of the station with `key` (letter case ignored), scrolls it into sight
  // and gives the list the focus; false when the station is not listed (or a merge runs).
  bool SelectStationByKey(const std::string& key);

  // --- TSessionWindow
  void EndBegins() override;

  // --- TListWindow: the merge's synchronized steps
  void Synchronize(const std::function<void()>& step) override;
  void HideRows() override;
  void ForgetSelection(const std::vector<const TLadioClass*>& removed) override;
  void RestoreRows() override;
  void SortList() override;
  void ReselectStation() override;
  void ShowLastUpdate() override;
  void ShowRefreshFailure(const std::string& reason) override;

  // --- TDesktopNotices: what the rules hand to the desktop
  // A rule's balloon; it closes by itself after 10 s.
  void ShowBalloon(const QString& title, const QString& text) override;
  void FlashTaskBar() override;
  void PlayAlertSound(const QString& path) override;
  void HistoryGrew() override { emit HistoryChanged(); }
  // Every failure the window shows, in the status bar's last panel.
  void ShowFailure(const QString& message) override;

  // The window's work that needs the station table, run once a merge lets go of it.
  TTableTasks& TableTasks() { return *table_tasks_; }

 public slots:
  void Timer1Timer();
  void Timer2Timer();
  void Timer4Timer();
  void UpdateStatus();
  void ListView1SelectItem(int row);
  void ListView1ColumnClick(int column);
  // Return or a double click on a row: plays it as 再生 does; a station that already
  // plays (or opens) goes on.
  void ListView1PlayRow(int row);
  // The application's hook for an exception that escaped an event handler.
  void ApplicationEvents1Exception(const QString& message) { ShowFailure(message); }

  void ToolPlayClick();
  void ToolRecordClick();
  void ToolWMPPlayClick();
  void TrackBar1Change(int position);
  // Shows the window in front, out of the task bar if it was minimised.
  void BringToFront();

  void ActionExitExecute();
  void ActionEventExecute();
  void ActionSearchExecute();
  void ActionSelectedCopyExecute();
  void ActionSelectedSuperCopyExecute();
  void C1Click();
  void ActionRefreshExecute();
  void ActionHistoryExecute();
  void ActionRecordingsExecute();
  void ActionBrowserONOFFExecute();
  void ActionGotoNetradiExecute();
  void ActionViewSourceExecute();
  void ActionGotoHomepageExecute();
  void ActionSendMailExecute();
  void ActionVersionExecute();

 signals:
  // Each rule's balloon as it is shown: in the tray, or as a desktop notification where
  // there is no tray (the test platform has none).
  void BalloonShown(const QString& title, const QString& text);
  // New lines in the on-air history.
  void HistoryChanged();
  // The window was closed (終了, its close box, a signal, the session bus): the program ends,
  // whatever other windows it has open or hidden.
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void closeEvent(QCloseEvent* event) override;

 private:
  // After the table's order changed: the rows read again and the old highlight dropped.
  void ShowSortedRows();
  void SelectRow(int row, bool into_sight = true);  // highlighted, current and in sight
  void CreateComponents();  // form1_layout.cpp
  // The title and the tray's tool tip name what plays: "曲 — 局 — Tavimo", or "Tavimo".
  void ShowPlaying();
  void ShowSortIndicator();
  void ShowOrHide();  // a click on the tray icon
  void UpdateTrayMenu();
  // window.ini: read and applied once the layout is built, written when the end begins.
  TWindowParts WindowParts();
  void RestoreWindowState();
  void SaveWindowState();
  void ConnectComponents();
  void FormCreate();
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void RepaintList();
  void FollowRecordings();
  std::vector<std::string> RecordingKeys() const;  // the recording rows; the table is held
  void SelectItem(int row);  // ListView1SelectItem with the table held
  // Moves `dialog` (検索) off the selected row, so that the station it selected shows.
  void MoveOffSelectedRow(QWidget& dialog);
  void StartOrStopRecording(bool down);  // ToolRecordClick with the table held

  TSession& session_;
  TStationTable& table_;
  std::unique_ptr<TTableTasks> table_tasks_;
  TRecordingStartWatch* record_start_watch_ = nullptr;

  TLadioClass* selected_station_ = nullptr;
  std::string selected_key_;
  int sort_column_ = 0;
  int sort_direction_ = 1;
  bool ending_ = false;
  // The station whose 録音 was pressed while its previous recording was still ending; the
  // new recording starts at the first tick after that one has ended.
  std::string record_pending_key_;
  std::vector<std::string> recording_keys_;  // the rows marked as recording, sorted
  // RecordingChanges() and the table's Changes() when recording_keys_ was last worked out.
  std::uint64_t marks_recording_changes_ = ~std::uint64_t{0};
  std::uint64_t marks_table_changes_ = ~std::uint64_t{0};
  TScrollAnchor scroll_anchor_;  // the list's place when a merge hid its rows
  TWindowState window_state_;    // as read at the start

  // --- components; every one is a child of the window
  std::unique_ptr<TMainActions> Actions;  // its QActions are children of the window
  QSplitter* Splitter1 = nullptr;
  QWidget* Panel3 = nullptr;
  QMenuBar* ActionMainMenuBar1 = nullptr;
  QSplitter* Splitter3 = nullptr;
  TStationListView* ListView1 = nullptr;
  TStationListModel* ListModel1 = nullptr;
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
  QMenu* TrayMenu = nullptr;
  QAction* TrayPlay = nullptr;    // 再生 or 停止, as 再生 of the tool bar
  QAction* TrayWindow = nullptr;  // 表示 or 隠す
  TEventDlg* EventDlg = nullptr;  // made on first use
  THistoryDlg* HistoryDlg = nullptr;  // made on first use
  TRecordingsDlg* RecordingsDlg = nullptr;  // made on first use
  TDesktopNotifier* Notifier = nullptr;  // balloons where there is no tray; made on first use
  TSendMsgDlg* SendMsgDlg = nullptr;  // made on first use, kept with its text
  TVersionDlg* VersionDlg = nullptr;  // made on first use
  TQueryDlg* QueryDlg = nullptr;  // made on first use
  TCopySelectDlg* CopySelectDlg = nullptr;  // made on first use
};

}  // namespace tavimo
