// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's life (creation, first show, the end), its timers, the merge's synchronized
// steps and rule actions, the selection and sort handlers, the player and recorder buttons
// and the commands.
#include "app/window/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>

#include "app/window/copy_select_dlg.h"
#include "app/browser/desktop_browser.h"
#include "app/notices/desktop_notifier.h"
#include "app/notices/history_dlg.h"
#include "app/mpris/mpris_service.h"
#include "app/search/query_dlg.h"
#include "app/recordings/recordings_dlg.h"
#include "app/about/send_msg_dlg.h"
#include "app/window/station_copy.h"
#include "app/tavimo_application.h"
#include "app/about/version_dlg.h"
#include "audio/media_player_handoff.h"
#include "events/apply_events.h"
#include "events/qt/event_dlg.h"
#include "events/qt/event_painter.h"
#include "stationlist/browser_target.h"
#include "stationlist/compare_stations.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

// A tool button's down state set from code, without running its handler.
void SetDown(QAbstractButton* button, bool down) {
  const QSignalBlocker quiet(button);
  button->setChecked(down);
}

// The author's site: a reserved domain, as the project publishes no page.
constexpr const char* kAuthorSite = "https://tavimo.invalid/";

constexpr int kBalloonMs = 10000;  // how long a rule's balloon stays

}  // namespace

TForm1::TForm1(TSession& session, QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      table_(session.Table()),
      table_tasks_(std::make_unique<TTableTasks>(session.Table().Mutex())) {
  CreateComponents();
  ConnectComponents();
  FormCreate();
}

TForm1::~TForm1() {
  // A merge may wait for a step of this window: it ends while the widgets still exist.
  session_.DetachWindow();
  session_.Recorder().SetFailureReport(nullptr);
  if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    application->OnException = nullptr;
}

void TForm1::ConnectComponents() {
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::OnSelectionChanged);
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TForm1::ListView1ColumnClick);
  connect(ListView1, &TStationListView::SortRequested, this, &TForm1::ListView1ColumnClick);
  connect(ListView1, &TStationListView::PlayRowRequested, this, &TForm1::ListView1PlayRow);
  // toggled, so that a screen reader's toggle action runs the handler as a click does; the
  // state set from code goes through SetDown, which runs none.
  connect(ToolPlay, &QToolButton::toggled, this, &TForm1::ToolPlayClick);
  connect(ToolRecord, &QToolButton::toggled, this, &TForm1::ToolRecordClick);
  connect(ToolWMPPlay, &QToolButton::clicked, this, &TForm1::ToolWMPPlayClick);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  TStreamPlayer& player = session_.Player();
  // The slider shows the player's volume, also one set over the session bus.
  connect(&player, &TStreamPlayer::VolumeChanged, TrackBar1, &QSlider::setValue);
  connect(&player, &TStreamPlayer::StateChanged, this, [this, &player](TPlayState state) {
    // 再生 stays down while the player goes for sound (pressing it again gives up) and says
    // what it waits for; the row's mark shows only while sound plays, as MPRIS says.
    QString waiting;
    if (state == TPlayState::Connecting) waiting = QStringLiteral("接続中…");
    if (state == TPlayState::Waiting) waiting = QStringLiteral("受信待ち…");
    if (state == TPlayState::Reconnecting) waiting = QStringLiteral("再接続中…");
    if (state == TPlayState::Paused) waiting = QStringLiteral("一時停止中");
    ToolPlay->setToolTip(waiting);
    ToolPlay->setAccessibleDescription(waiting);
    // Started or paused from the session bus too.
    SetDown(ToolPlay, state != TPlayState::Idle && state != TPlayState::Paused);
    ListModel1->SetPlayingKey(state == TPlayState::Playing ? player.PlayingKey() : std::string());
    XYGraph1->SetSounding(state == TPlayState::Playing && !ending_);
  });
  connect(&player, &TStreamPlayer::Failed, this, &TForm1::ShowFailure);
  connect(&player, &TStreamPlayer::StateChanged, this, &TForm1::ShowPlaying);
  connect(&player, &TStreamPlayer::StationChanged, this, &TForm1::ShowPlaying);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) ShowOrHide();
  });
  connect(TrayMenu, &QMenu::aboutToShow, this, &TForm1::UpdateTrayMenu);
  // Through the tool bar's button, so that both say the same.
  connect(TrayPlay, &QAction::triggered, this, [this] { ToolPlay->setChecked(!ToolPlay->isChecked()); });
  connect(TrayWindow, &QAction::triggered, this, &TForm1::ShowOrHide);
  connect(Panel4, &TBrowserPane::Failed, this, &TForm1::ShowFailure);
  // The player's "受信待ち…" and "再接続中… (n)" hold the last panel while they last; a
  // failure shown since then stays.
  connect(&player, &TStreamPlayer::StatusText, this, [this, shown = QString()](const QString& text) mutable {
    if (!text.isEmpty() || StatusBar2->Panel(TStatusBar::kPanelCount - 1)->text() == shown) {
      StatusBar2->ShowFailure(text);
    }
    shown = text;
  });
  // From a recording's thread; the receiver is cleared before this window goes.
  session_.Recorder().SetFailureReport([this](std::string message) {
    QMetaObject::invokeMethod(this, [this, message = std::move(message)] {
      ShowFailure(QString::fromStdString(message));
    }, Qt::QueuedConnection);
  });

  const TMainActions& a = *Actions;
  connect(a.ActionExit, &QAction::triggered, this, &TForm1::ActionExitExecute);
  connect(a.ActionEvent, &QAction::triggered, this, &TForm1::ActionEventExecute);
  connect(a.ActionSearch, &QAction::triggered, this, &TForm1::ActionSearchExecute);
  connect(a.ActionSelectedCopy, &QAction::triggered, this, &TForm1::ActionSelectedCopyExecute);
  connect(a.ActionSelectedSuperCopy, &QAction::triggered, this,
          &TForm1::ActionSelectedSuperCopyExecute);
  connect(Panel1->C1, &QAction::triggered, this, &TForm1::C1Click);
  connect(a.ActionRefresh, &QAction::triggered, this, &TForm1::ActionRefreshExecute);
  connect(a.ActionBrowserONOFF, &QAction::triggered, this, &TForm1::ActionBrowserONOFFExecute);
  connect(a.ActionGotoNetradi, &QAction::triggered, this, &TForm1::ActionGotoNetradiExecute);
  connect(a.ActionViewSource, &QAction::triggered, this, &TForm1::ActionViewSourceExecute);
  connect(a.ActionGotoHomepage, &QAction::triggered, this, &TForm1::ActionGotoHomepageExecute);
  connect(a.ActionHistory, &QAction::triggered, this, &TForm1::ActionHistoryExecute);
  connect(a.ActionRecordings, &QAction::triggered, this, &TForm1::ActionRecordingsExecute);
  connect(a.ActionSendMail, &QAction::triggered, this, &TForm1::ActionSendMailExecute);
  connect(a.ActionVersion, &QAction::triggered, this, &TForm1::ActionVersionExecute);
  if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    application->OnException = [this](const QString& message) { ApplicationEvents1Exception(message); };
}

void TForm1::FormCreate() {
  record_start_watch_ = new TRecordingStartWatch(this);
  session_.AttachWindow(*this);
  TrackBar1->setValue(session_.Player().Volume());
  RestoreWindowState();
  ShowSortIndicator();
  ShowPlaying();
  Panel4->SetHomePage(QUrl(QString::fromStdString(session_.Options().TopPageUrl())));
  Panel4->SetAllowAsRoot(session_.Settings().BrowserAllowAsRoot);
  Panel4->Navigate(QStringLiteral("about:blank"));
  ListModel1->SetRowPainter(
      std::make_unique<TEventPainter>(session_.Rules(), [this](const std::string& message) {
        ShowFailure(QString::fromStdString(message));
      }));
  for (const std::string& error : session_.StartErrors())
    ShowFailure(QString::fromStdString(error));
  TrayIcon1->show();
  for (QTimer* timer : {Timer1, Timer2, Timer4}) timer->start();  // Timer3 while sound plays
  TMprisService& mpris = session_.Mpris();
  connect(&mpris, &TMprisService::RaiseRequested, this, &TForm1::BringToFront);
  connect(&mpris, &TMprisService::QuitRequested, this, &TForm1::close);
  // Play over the bus with no station kept: 再生 for the selection.
  connect(&mpris, &TMprisService::PlayRequested, this, [this] { ToolPlay->setChecked(true); });
}

void TForm1::ShowPlaying() {
  const TStreamPlayer& player = session_.Player();
  QString text = QStringLiteral("Tavimo");
  if (!player.PlayingKey().empty()) {
    const TPlayerStation& station = player.Station();
    text = FromCp932(station.Name) + QStringLiteral(" — ") + text;
    if (!station.Song.empty()) text = FromCp932(station.Song) + QStringLiteral(" — ") + text;
  }
  setWindowTitle(text);
  TrayIcon1->setToolTip(text);
}

void TForm1::ShowSortIndicator() {
  ListView1->horizontalHeader()->setSortIndicator(
      sort_column_, sort_direction_ > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TForm1::ShowOrHide() {
  if (isVisible() && !isMinimized()) {
    hide();  // the program goes on in the tray
  } else {
    BringToFront();
  }
}

void TForm1::UpdateTrayMenu() {
  TrayPlay->setText(ToolPlay->isChecked() ? QStringLiteral("停止") : QStringLiteral("再生"));
  TrayWindow->setText(isVisible() && !isMinimized() ? QStringLiteral("隠す") : QStringLiteral("表示"));
}

void TForm1::BringToFront() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  // Asked when shown, not when built: GLib reads the desktop's folders once, at its first use.
  ToolWMPPlay->setToolTip(MediaPlayerHandOffHint());
  Timer1Timer();  // FormShow: the first list without waiting
}

void TForm1::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // The dialogs go with the window: none stays on screen, or shows again, while the end runs.
  for (QWidget* dialog : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (dialog->isWindow()) dialog->hide();
  emit Closed();
}

void TForm1::EndBegins() {
  ending_ = true;
  SaveWindowState();
  for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4}) timer->stop();
  setEnabled(false);  // screen readers' actions too
  TrayIcon1->hide();
}

void TForm1::RepaintList() { ListModel1->Repaint(); }

TWindowParts TForm1::WindowParts() {
  return {*this, *Splitter1, *Splitter3, *ListView1, *Panel4, session_.Player(), *XYGraph1->Timer3(),
          sort_column_, sort_direction_};
}

void TForm1::RestoreWindowState() {
  std::string error;
  window_state_ = TWindowState::Read(WindowStateFileName(session_.Folders().ProgramFolder), error);
  if (!error.empty()) std::fprintf(stderr, "tavimo: %s\n", error.c_str());
  window_state_.Apply(WindowParts());
}

void TForm1::SaveWindowState() {
  TWindowState state = TWindowState::Capture(WindowParts());
  state.KeepHiddenFrom(window_state_);
  const std::string error = state.Write(WindowStateFileName(session_.Folders().ProgramFolder));
  if (!error.empty()) std::fprintf(stderr, "tavimo: %s\n", error.c_str());
}

// --- synchronized steps

void TForm1::Synchronize(const std::function<void()>& step) {
  if (QThread::currentThread() == thread()) {
    step();
    return;
  }
  // A step that is dropped unrun (the window gone) breaks the promise instead of hanging.
  auto task = std::make_shared<std::packaged_task<void()>>([&step] { step(); });
  std::future<void> done = task->get_future();
  QMetaObject::invokeMethod(this, [task] { (*task)(); }, Qt::QueuedConnection);
  done.get();  // rethrows what the step threw
}

void TForm1::HideRows() {
  scroll_anchor_.Capture(*ListView1, table_);
  ListModel1->HideRows();
  ListView1->setUpdatesEnabled(false);
}

void TForm1::ForgetSelection(const std::vector<const TLadioClass*>& removed) {
  if (selected_station_ == nullptr ||
      std::find(removed.begin(), removed.end(), selected_station_) == removed.end())
    return;
  selected_station_ = nullptr;
  selected_key_.clear();
  // What plays goes on, and the button stays down so that releasing it stops the sound.
  const TStreamPlayer& player = session_.Player();
  if (player.State() == TPlayState::Idle && player.PlayingKey().empty()) SetDown(ToolPlay, false);
}

void TForm1::RestoreRows() {
  {
    std::lock_guard lock(table_.Mutex());  // free: the merge waits for this step unlocked
    ListModel1->RestoreRows();
    session_.Player().Relisted(table_);  // the playing station's new song
  }
  ListView1->clearSelection();
  // The same stations at the same height as before, selected or not. The scroll bars get
  // the new rows' range first, or the old place would be cut to the top.
  ListView1->doItemsLayout();
  scroll_anchor_.Restore(*ListView1, table_);
  ListView1->setUpdatesEnabled(true);
}

void TForm1::SortList() {
  {
    std::lock_guard lock(table_.Mutex());
    SortStations(table_, sort_column_, sort_direction_);
    ShowSortedRows();  // the merge's next step puts the highlight back
    scroll_anchor_.Restore(*ListView1, table_);
  }
}

void TForm1::ShowSortedRows() {
  // The highlight stood on a row number that now holds another station: it is dropped
  // without a selection change (the selected station has not changed).
  ListView1->selectionModel()->reset();
  ListModel1->Repaint();
}

void TForm1::ReselectStation() {
  int row = -1;
  {
    std::lock_guard lock(table_.Mutex());
    if (!selected_key_.empty()) row = table_.IndexOf(selected_key_);
  }
  // After a refresh the list does not move under the pointer to the selection.
  if (row >= 0) SelectRow(row, /*into_sight=*/false);
}

void TForm1::SelectRow(int row, bool into_sight) {
  const QModelIndex index = ListModel1->index(row, 0);
  const int top = ListView1->verticalScrollBar()->value();
  ListView1->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (into_sight) {
    ListView1->scrollTo(index);
  } else {
    ListView1->verticalScrollBar()->setValue(top);  // a current index may scroll by itself
  }
}

bool TForm1::SelectStationByKey(const std::string& key) {
  int row = -1;
  {
    std::unique_lock lock(table_.Mutex(), std::try_to_lock);
    if (lock.owns_lock()) row = table_.IndexOf(key);
  }
  // While a merge hides the rows there is no row to select.
  if (row < 0 || row >= ListModel1->rowCount()) return false;
  SelectRow(row);
  activateWindow();
  ListView1->setFocus(Qt::OtherFocusReason);
  return true;
}

void TForm1::ShowLastUpdate() { StatusBar2->ShowLastUpdate(); }
void TForm1::ShowRefreshFailure(const std::string& reason) {
  StatusBar2->ShowRefreshFailure(QString::fromStdString(reason));
}

// --- list and status bar

void TForm1::Timer1Timer() {
  if (!ending_) session_.Refresh().Start();
}
void TForm1::Timer2Timer() { Panel4->AutoRefresh(); }
void TForm1::Timer4Timer() {
  UpdateStatus();
  FollowRecordings();
}

void TForm1::FollowRecordings() {
  // 録音 and the rows' marks follow the recorders, which end on their own.
  std::unique_lock lock(table_.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;  // a merge: the next tick
  if (!record_pending_key_.empty()) {
    const int row = table_.IndexOf(record_pending_key_);
    if (row < 0) {
      record_pending_key_.clear();
      ShowFailure(QStringLiteral("録音を始められません: 局が一覧にありません"));
    } else if (!RecordingEnding(table_.Record(row))) {
      if (record_pending_key_ == selected_key_) {
        StartOrStopRecording(true);  // with the button's watch, as a press
      } else {
        record_pending_key_.clear();
        ToggleRecording(session_.Recorder(), true, &table_.Record(row));
      }
    }
  }
  // The marks change only with a recording's start or end, or with the table. The count is
  // taken before the stations are read, so that a change meanwhile is seen at the next tick.
  const std::uint64_t recording_changes = RecordingChanges();
  if (recording_changes != marks_recording_changes_ || table_.Changes() != marks_table_changes_) {
    marks_recording_changes_ = recording_changes;
    marks_table_changes_ = table_.Changes();
    std::vector<std::string> recording = RecordingKeys();
    if (recording != recording_keys_) {
      recording_keys_ = std::move(recording);
      ListModel1->Repaint();
    }
  }
  if (selected_station_ != nullptr)
    SetDown(ToolRecord, selected_station_->IsRecording() || record_pending_key_ == selected_key_ ||
                            record_start_watch_->Watching());
}

std::vector<std::string> TForm1::RecordingKeys() const {
  std::vector<std::string> recording;
  for (int row = 0; row < table_.Count(); ++row)
    if (table_.Record(row).IsRecording()) recording.push_back(table_.Key(row));
  std::sort(recording.begin(), recording.end());  // a sort of the list changes no mark
  return recording;
}

void TForm1::UpdateStatus() { StatusBar2->UpdateStatus(table_); }

void TForm1::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // The list reports every row whose state changed, the one that lost the selection first.
  for (const QItemSelection* change : {&deselected, &selected}) {
    int last = -1;
    for (const QModelIndex& index : change->indexes()) {
      if (index.row() == last) continue;
      last = index.row();
      ListView1SelectItem(last);
    }
  }
}

void TForm1::ListView1SelectItem(int row) {
  // During a merge the row may hold another station once it is free: the key taken now
  // says which one was meant.
  std::string key;
  {
    std::unique_lock lock(table_.Mutex(), std::try_to_lock);
    if (lock.owns_lock()) {
      if (row < 0 || row >= table_.Count()) return;
      key = table_.Key(row);
    }
  }
  table_tasks_->Run([this, row, key] {
    const int now = key.empty() ? row : table_.IndexOf(key);
    if (now >= 0 && now < table_.Count()) SelectItem(now);
  });
}

void TForm1::SelectItem(int row) {
  TLadioClass& station = table_.Record(row);
  const std::string key = table_.Key(row);
  std::vector<std::string> fields = station.Fields;
  const QString page = BrowserTarget(station.FieldValue("URL"));
  const bool recording = station.IsRecording();
  Panel1->ShowStation(std::move(fields));
  if (key != selected_key_ && !Panel4->isHidden()) Panel4->Navigate(page);
  selected_key_ = key;
  selected_station_ = &station;
  SetDown(ToolRecord, recording);
}

void TForm1::ListView1ColumnClick(int column) {
  sort_direction_ = column == sort_column_ ? -sort_direction_ : 1;
  sort_column_ = column;
  ShowSortIndicator();
  table_tasks_->Run([this] {
    SortStations(table_, sort_column_, sort_direction_);
    ShowSortedRows();
    // A sort the user asked for shows the selected station.
    if (const int row = selected_key_.empty() ? -1 : table_.IndexOf(selected_key_); row >= 0) SelectRow(row);
  });
}

void TForm1::ShowFailure(const QString& message) { StatusBar2->ShowFailure(message); }

// --- player, recorder and sounds

void TForm1::ToolPlayClick() {
  const bool down = ToolPlay->isChecked();
  // The player keeps a copy of what it needs, so the merge is not held up.
  table_tasks_->Run([this, down] {
    TStreamPlayer& player = session_.Player();
    if (!down) {
      player.Stop();  // also with nothing selected
    } else if (selected_station_ == nullptr ||
               !player.Play(TPlayerStation::Of(*selected_station_, selected_key_))) {
      SetDown(ToolPlay, false);  // nothing can sound: the button comes up
    }
  });
}

void TForm1::ListView1PlayRow(int row) {
  table_tasks_->Run([this, row] {
    // The selection step queued before this one has run: the row is the selected station.
    if (row < 0 || row >= table_.Count() || table_.Key(row) != selected_key_) return;
    if (session_.Player().Sounds(selected_key_)) return;
    SetDown(ToolPlay, true);
    ToolPlayClick();
  });
}

void TForm1::ToolRecordClick() {
  const bool down = ToolRecord->isChecked();
  table_tasks_->Run([this, down] { StartOrStopRecording(down); });
}

void TForm1::StartOrStopRecording(bool down) {
  record_pending_key_.clear();
  record_start_watch_->Forget();
  if (down && selected_station_ != nullptr && RecordingEnding(*selected_station_)) {
    // Released and pressed again while the old recording still ends: the new one follows.
    record_pending_key_ = selected_key_;
    SetDown(ToolRecord, true);
    ShowFailure(QStringLiteral("前の録音が終わってから録音を始めます"));
    return;
  }
  std::shared_ptr<TDownloadThread> recording = ToggleRecording(session_.Recorder(), down, selected_station_);
  // Down while the recording opens; its watch takes the button up if it fails at once.
  SetDown(ToolRecord, recording != nullptr);
  const auto mark = [this] {
    std::unique_lock lock(table_.Mutex(), std::try_to_lock);
    if (!lock.owns_lock()) return;  // a merge: the next tick of Timer4
    recording_keys_ = RecordingKeys();
    RepaintList();
  };
  mark();
  if (recording == nullptr) return;
  const std::string key = selected_key_;
  record_start_watch_->Watch(std::move(recording), [this, key, mark](bool running) {
    if (!running && key == selected_key_) SetDown(ToolRecord, false);
    mark();
  });
}

void TForm1::ToolWMPPlayClick() {
  table_tasks_->Run([this] {
    const std::string failure = HandOffToMediaPlayer(selected_station_);
    if (!failure.empty()) ShowFailure(QString::fromStdString(failure));
  });
}

void TForm1::TrackBar1Change(int position) { session_.Player().SetVolume(position); }

void TForm1::PlayAlertSound(const QString& path) { session_.AlertPlayer().Play(path.toStdString()); }

void TForm1::ShowBalloon(const QString& title, const QString& text) {
  // A balloon still on screen is replaced by the new one. A time-out of 0 would mean one
  // that never closes.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    TrayIcon1->showMessage(title, text, QSystemTrayIcon::Information, kBalloonMs);
  } else {
    // No tray to hold a balloon (GNOME, many Wayland desktops): the desktop's notifications.
    if (Notifier == nullptr)
      Notifier = new TDesktopNotifier([this](const QString& failure) { ShowFailure(failure); },
                                      this);
    Notifier->Show(title, text, kBalloonMs);
  }
  emit BalloonShown(title, text);
}

void TForm1::FlashTaskBar() { QApplication::alert(this, 5000); }

// --- commands

void TForm1::ActionExitExecute() { close(); }
// The modal dialogs open with show(), not exec(): the command returns at once, so that a
// screen reader's press of it is answered while the dialog is open, and the program can
// still end then.
void TForm1::ActionEventExecute() {
  if (EventDlg == nullptr) {
    EventDlg = new TEventDlg(session_.Rules(), table_, [this] { RepaintList(); }, this);
    EventDlg->setModal(true);
  }
  EventDlg->show();
  EventDlg->raise();
  EventDlg->activateWindow();
}
void TForm1::MoveOffSelectedRow(QWidget& dialog) {
  const QModelIndex current = ListView1->currentIndex();
  if (!current.isValid()) return;
  const QRect cell = ListView1->visualRect(current);
  const QRect row(ListView1->viewport()->mapToGlobal(QPoint(0, cell.top())),
                  QSize(ListView1->viewport()->width(), cell.height()));
  const QRect frame = dialog.frameGeometry();
  if (!frame.intersects(row)) return;
  const QRect screen = dialog.screen()->availableGeometry();
  // Below the row where the screen has room, else above it.
  const int below = row.bottom() + 1;
  const int y = below + frame.height() <= screen.bottom() + 1 ? below
                                                              : std::max(screen.top(), row.top() - frame.height());
  dialog.move(frame.left(), y);
}

void TForm1::ActionSearchExecute() {
  if (QueryDlg == nullptr)
    QueryDlg = new TQueryDlg(table_, [this](const std::string& key) {
      if (SelectStationByKey(key)) MoveOffSelectedRow(*QueryDlg);
    }, this);
  QueryDlg->show();
  QueryDlg->raise();
  QueryDlg->activateWindow();
}
void TForm1::ActionSelectedCopyExecute() {
  std::optional<std::vector<std::string>> fields = SelectedRowFields(*ListView1, table_);
  if (!fields) {
    ShowNoStationSelected(this);
    return;
  }
  if (CopySelectDlg == nullptr) {
    CopySelectDlg = new TCopySelectDlg(this);
    CopySelectDlg->setModal(true);
  }
  CopySelectDlg->SetFieldList(std::move(*fields));
  CopySelectDlg->show();
  CopySelectDlg->raise();
  CopySelectDlg->activateWindow();
}
void TForm1::ActionSelectedSuperCopyExecute() {
  const std::optional<std::vector<std::string>> fields = SelectedRowFields(*ListView1, table_);
  if (!fields) {
    ShowNoStationSelected(this);
    return;
  }
  PutOnClipboard(CopyAllText(*fields));
}
void TForm1::C1Click() { PutOnClipboard(DetailRowsText(*Panel1)); }
void TForm1::ActionRefreshExecute() { Timer1Timer(); }
void TForm1::ActionHistoryExecute() {
  if (HistoryDlg == nullptr) {
    HistoryDlg = new THistoryDlg(session_.History(),
                                 [this](const std::string& key) { return SelectStationByKey(key); }, this);
    connect(this, &TForm1::HistoryChanged, HistoryDlg, &THistoryDlg::Reload);
  }
  HistoryDlg->show();
  HistoryDlg->raise();
  HistoryDlg->activateWindow();
}
void TForm1::ActionRecordingsExecute() {
  if (RecordingsDlg == nullptr) RecordingsDlg = new TRecordingsDlg(session_.Recorder(), *table_tasks_, this);
  RecordingsDlg->show();
  RecordingsDlg->raise();
  RecordingsDlg->activateWindow();
}
void TForm1::ActionBrowserONOFFExecute() {
  // The page goes first, with its sounds and scripts, whether the pane hides or shows. The
  // splitter's bar hides and shows with the pane.
  Panel4->Navigate(QStringLiteral("about:blank"));
  Panel4->setVisible(Panel4->isHidden());
}
void TForm1::ActionGotoNetradiExecute() {
  const QString failure = OpenInDesktopBrowser(QString::fromStdString(session_.Options().TopPageUrl()));
  if (!failure.isEmpty()) ShowFailure(failure);
}
void TForm1::ActionViewSourceExecute() {
  const QString failure = OpenInDesktopBrowser(QString::fromStdString(session_.Options().HeadlineUrl()));
  if (!failure.isEmpty()) ShowFailure(failure);
}
void TForm1::ActionGotoHomepageExecute() {
  const QString failure = OpenInDesktopBrowser(QString::fromLatin1(kAuthorSite));
  if (!failure.isEmpty()) ShowFailure(failure);
}

void TForm1::ActionSendMailExecute() {
  if (SendMsgDlg == nullptr) {
    SendMsgDlg = new TSendMsgDlg(session_.Settings().Message, this);
    connect(SendMsgDlg, &TSendMsgDlg::Failed, this, &TForm1::ShowFailure);
  }
  SendMsgDlg->show();
}
void TForm1::ActionVersionExecute() {
  if (VersionDlg == nullptr) VersionDlg = new TVersionDlg(this);
  VersionDlg->show();
}

}  // namespace tavimo
