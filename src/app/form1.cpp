// TForm1's life (creation, first show, shutdown), its timers, the merge's synchronized
// steps and rule actions, the selection and sort handlers, the player and recorder buttons
// and the commands. Handlers of later features (search, copy, dialogs) are empty until
// those land.
#include "app/form1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QThread>
#include <QUrl>
#include <future>
#include <mutex>

#include "app/program_folders.h"
#include "app/tavimo_application.h"
#include "audio/media_player_handoff.h"
#include "events/apply_events.h"
#include "events/event_dlg.h"
#include "http/headline_settings.h"
#include "stationlist/browser_target.h"
#include "stationlist/compare_stations.h"

namespace tavimo {
namespace {

// A tool button's down state set from code, without running its handler.
void SetDown(QAbstractButton* button, bool down) {
  const QSignalBlocker quiet(button);
  button->setChecked(down);
}

// The author's site is an outside page; this is the project's own stand-in until one is set.
constexpr const char* kAuthorSite = "https://tavimo.invalid/";

}  // namespace

TForm1::TForm1(TProgramOptions options, TAudioOutput output, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
  // The audio output opens first; the list it repaints comes later.
  Player = std::make_unique<TStreamPlayer>(std::move(output), [this] {
    PlayingKey = Player->PlayingKey();
    if (ListModel != nullptr) ListModel->Repaint();
  });
  table_ = std::make_unique<TStationTable>();
  CreateComponents();
  ConnectComponents();
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::ConnectComponents() {
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::OnSelectionChanged);
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TForm1::ListView1ColumnClick);
  // toggled, so that a screen reader's toggle action runs the handler as a click does; the
  // state set from code goes through SetDown, which runs none.
  connect(ToolPlay, &QToolButton::toggled, this, &TForm1::ToolPlayClick);
  connect(ToolRecord, &QToolButton::toggled, this, &TForm1::ToolRecordClick);
  connect(ToolWMPPlay, &QToolButton::clicked, this, &TForm1::ToolWMPPlayClick);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
  connect(Player.get(), &TStreamPlayer::StateChanged, this, [this](TPlayState state) {
    // While a stream opens the button stays down; pressing it again gives up.
    const QString connecting = state == TPlayState::Connecting ? QStringLiteral("接続中…") : QString();
    ToolPlay->setToolTip(connecting);
    ToolPlay->setAccessibleDescription(connecting);
  });
  connect(Player.get(), &TStreamPlayer::Failed, this, &TForm1::ApplicationEvents1Exception);
  connect(Panel1->C1, &QAction::triggered, this, &TForm1::C1Click);

  const TMainActions& a = *Actions;
  connect(a.ActionExit, &QAction::triggered, this, &TForm1::ActionExitExecute);
  connect(a.ActionSearch, &QAction::triggered, this, &TForm1::ActionSearchExecute);
  connect(a.ActionSelectedCopy, &QAction::triggered, this, &TForm1::ActionSelectedCopyExecute);
  connect(a.ActionSelectedSuperCopy, &QAction::triggered, this,
          &TForm1::ActionSelectedSuperCopyExecute);
  connect(a.ActionEvent, &QAction::triggered, this, &TForm1::ActionEventExecute);
  connect(a.ActionRefresh, &QAction::triggered, this, &TForm1::ActionRefreshExecute);
  connect(a.ActionSendMail, &QAction::triggered, this, &TForm1::ActionSendMailExecute);
  connect(a.ActionBrowserONOFF, &QAction::triggered, this, &TForm1::ActionBrowserONOFFExecute);
  connect(a.ActionGotoNetradi, &QAction::triggered, this, &TForm1::ActionGotoNetradiExecute);
  connect(a.ActionViewSource, &QAction::triggered, this, &TForm1::ActionViewSourceExecute);
  connect(a.ActionGotoHomepage, &QAction::triggered, this, &TForm1::ActionGotoHomepageExecute);
  connect(a.ActionVersion, &QAction::triggered, this, &TForm1::ActionVersionExecute);

  if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    application->OnException = [this](const QString& message) { ApplicationEvents1Exception(message); };
}

void TForm1::FormCreate() {
  // The audio output is open and the station table exists already (the constructor).
  refresh_ = std::make_unique<THeadlineRefresh>(*this, *table_, options_.HeadlineUrl(),
                                                HeadlineHttpSettings());
  TrackBar1Change(TrackBar1->value());
  Panel4->Navigate(QStringLiteral("about:blank"));
  const TProgramFolders folders = FindProgramFolders(
      options_.ExecutableFolder.empty() ? QCoreApplication::applicationDirPath().toStdString()
                                        : options_.ExecutableFolder);
  ProgramFolder = folders.ProgramFolder;
  RecordingFolder = folders.RecordingFolder;
  Recorder = std::make_unique<TStreamRecorder>(RecordingFolder);
  rule_actions_ = std::make_unique<TRuleActions>(*this, *table_, *Recorder);
  SortColumn = 0;
  SortDirection = 1;
  TrayIcon1->show();
  for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4}) timer->start();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Timer1Timer();  // FormShow: the first list without waiting
}

void TForm1::SetRules(TEventList& rules) {
  rules_ = &rules;
  painter_ = std::make_unique<TEventPainter>(rules, [this](const std::string& message) {
    ApplicationEvents1Exception(QString::fromStdString(message));
  });
  SetRowPainter(painter_.get());
}

void TForm1::SetRowPainter(const TRowPainter* painter) {
  ListDelegate->SetRowPainter(painter);
  ListModel->SetRowPainter(painter);
  ListModel->Repaint();
}

void TForm1::WaitForListThread() {
  for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4}) timer->stop();
  if (refresh_) refresh_->WaitForListThread([this] { ProcessPendingMessages(); });
}

void TForm1::ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TForm1::FormDestroy() {
  Player.reset();  // the stream is stopped and freed, then the output released
  if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    application->OnException = nullptr;
  ListModel->HideRows();
  WaitForListThread();
  refresh_.reset();
  TrayIcon1->hide();
  // The list and its model read the table; they go before it does.
  delete ListView1;
  ListView1 = nullptr;
  ListModel = nullptr;
  ListDelegate = nullptr;
  SelectedStation = nullptr;
  table_.reset();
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
  ListModel->HideRows();
  ListView1->setUpdatesEnabled(false);
}

void TForm1::ForgetSelection(const TLadioClass* removed) {
  if (SelectedStation != removed) return;
  SelectedStation = nullptr;
  SelectedKey.clear();
  SetDown(ToolPlay, false);
}

void TForm1::RestoreRows() {
  {
    std::lock_guard lock(table_->Mutex());  // free: the merge waits for this step unlocked
    ListModel->RestoreRows();
  }
  ListView1->clearSelection();
  ListView1->setUpdatesEnabled(true);
}

void TForm1::SortList() {
  {
    std::lock_guard lock(table_->Mutex());
    SortStations(*table_, SortColumn, SortDirection);
  }
  ListModel->Repaint();
}

void TForm1::ReselectStation() {
  int row = -1;
  {
    std::lock_guard lock(table_->Mutex());
    if (!SelectedKey.empty()) row = table_->IndexOf(SelectedKey);
  }
  if (row < 0) return;
  const QModelIndex index = ListModel->index(row, 0);
  ListView1->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ListView1->scrollTo(index);
}

void TForm1::ShowLastUpdate() { StatusBar2->ShowLastUpdate(); }

void TForm1::ApplyEvents(TGetListThread& thread, TLadioClass& station) {
  if (rules_ != nullptr) tavimo::ApplyEvents(*rules_, *rule_actions_, thread.AlertSoundPath, station);
}

// --- list and status bar

void TForm1::Timer1Timer() { refresh_->Timer1Timer(); }
void TForm1::Timer2Timer() {}  // browser auto-refresh lands with the browser pane
void TForm1::Timer4Timer() { UpdateStatus(); }

void TForm1::UpdateStatus() { StatusBar2->UpdateStatus(*table_); }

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
  std::unique_lock lock(table_->Mutex(), std::try_to_lock);
  if (!lock.owns_lock() || row < 0 || row >= table_->Count()) return;
  TLadioClass& station = table_->Record(row);
  const std::string& key = table_->Key(row);
  Panel1->ShowStation(station);
  if (key != SelectedKey && !Panel4->isHidden())
    Panel4->Navigate(BrowserTarget(station.FieldValue("URL")));
  SelectedKey = key;
  SelectedStation = &station;
  SetDown(ToolRecord, station.IsRecording());
}

void TForm1::ListView1ColumnClick(int column) {
  SortDirection = column == SortColumn ? -SortDirection : 1;
  SortColumn = column;
  // During a merge the table is busy; the merge's own sort applies the new order.
  std::unique_lock lock(table_->Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  SortList();
}

void TForm1::ApplicationEvents1Exception(const QString& message) {
  StatusBar2->ShowFailure(message);
}

// --- player, recorder, sounds and copy: filled in by their features

void TForm1::ToolPlayClick() {
  const bool down = ToolPlay->isChecked();
  // The player gets a copy of the fields, so the merge is not held up. A click during a
  // merge is not taken.
  std::unique_lock lock(table_->Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) {
    SetDown(ToolPlay, !down);
    return;
  }
  TLadioClass selected;
  const bool has_selection = SelectedStation != nullptr;
  if (has_selection) selected.Fields = SelectedStation->Fields;
  lock.unlock();
  SetDown(ToolPlay, Player->ToolPlayClick(down, has_selection ? &selected : nullptr, SelectedKey));
}

void TForm1::ToolRecordClick() {
  // The recorder locks the table only while it reads the station; a merge holds the lock
  // for its own changes alone and never waits for this thread meanwhile.
  SetDown(ToolRecord, tavimo::ToolRecordClick(*Recorder, ToolRecord->isChecked(), SelectedStation,
                                             table_->Mutex(), [this] { ListModel->Repaint(); }));
}

void TForm1::ToolWMPPlayClick() {
  std::unique_lock lock(table_->Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  const std::string failure = tavimo::ToolWMPPlayClick(SelectedStation);
  lock.unlock();
  if (!failure.empty()) ApplicationEvents1Exception(QString::fromStdString(failure));
}

void TForm1::TrackBar1Change(int position) { Player->TrackBar1Change(position); }

void TForm1::MediaPlay(const QString& sound_path) {
  WindowsMediaPlayer1->MediaPlay(sound_path.toStdString());
}
void TForm1::C1Click() {}

// --- commands

void TForm1::ActionExitExecute() { close(); }
void TForm1::ActionSearchExecute() {}
void TForm1::ActionSelectedCopyExecute() {}
void TForm1::ActionSelectedSuperCopyExecute() {}
void TForm1::ActionEventExecute() {
  if (EventDlg != nullptr) EventDlg->exec();
}
void TForm1::ActionRefreshExecute() { Timer1Timer(); }
void TForm1::ActionSendMailExecute() {}
void TForm1::ActionBrowserONOFFExecute() { Panel4->setVisible(Panel4->isHidden()); }
void TForm1::ActionGotoNetradiExecute() {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(options_.TopPageUrl())));
}
void TForm1::ActionViewSourceExecute() {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(options_.HeadlineUrl())));
}
void TForm1::ActionGotoHomepageExecute() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kAuthorSite)));
}
void TForm1::ActionVersionExecute() {}

}  // namespace tavimo
