// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons follow the selected recording at every refresh: 再生 and フォルダを開く once it
// has a file, 録音を止める while it runs.
#include "app/recordings/recordings_dlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "app/recordings/desktop_open.h"

namespace tavimo {
namespace {

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TRecordingsDlg::TRecordingsDlg(TStreamRecorder& recorder, TTableTasks& tasks, QWidget* parent)
    : QDialog(parent), recorder_(recorder), tasks_(tasks) {
  setObjectName(QStringLiteral("RecordingsDlg"));
  setWindowTitle(QStringLiteral("録音一覧"));
  resize(820, 280);
  model_ = new TRecordingsModel(recorder, this);
  List = new QTableView(this);
  List->setObjectName(QStringLiteral("List"));
  List->setAccessibleName(QStringLiteral("この起動中の録音"));
  List->setModel(model_);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setTabKeyNavigation(false);
  List->setWordWrap(false);
  List->verticalHeader()->hide();
  QHeaderView* header = List->horizontalHeader();
  header->setSectionResizeMode(TRecordingsModel::File, QHeaderView::Stretch);
  // Each column as wide as its header or a typical value, whichever is wider.
  const auto fit = [&](int column, const QString& typical) {
    const int value = List->fontMetrics().horizontalAdvance(typical) + 16;
    header->resizeSection(column, std::max(header->sectionSizeHint(column), value));
  };
  fit(TRecordingsModel::Station, QStringLiteral("局の名前の長さの例"));
  fit(TRecordingsModel::State, QStringLiteral("録音中（受信なし）"));
  fit(TRecordingsModel::Size, QStringLiteral("999.9 MB"));
  fit(TRecordingsModel::Rate, QStringLiteral("9999"));
  fit(TRecordingsModel::Bit, QStringLiteral("9999"));
  fit(TRecordingsModel::Time, QStringLiteral("99:99:99"));
  connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TRecordingsDlg::UpdateButtons);

  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("Message"));
  Message->setWordWrap(true);
  Message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Message->hide();

  OpenFolder = MakeButton("OpenFolder", "フォルダを開く(&F)", this);
  OpenFolder->setToolTip(QStringLiteral("録音ファイルのあるフォルダをファイルマネージャーで開きます"));
  connect(OpenFolder, &QPushButton::clicked, this, [this] { OpenSelected(/*folder=*/true); });
  Play = MakeButton("Play", "再生(&P)", this);
  Play->setToolTip(QStringLiteral("録音ファイルをデスクトップの既定のアプリケーションで再生します"));
  connect(Play, &QPushButton::clicked, this, [this] { OpenSelected(/*folder=*/false); });
  Stop = MakeButton("Stop", "録音を止める(&S)", this);
  connect(Stop, &QPushButton::clicked, this, &TRecordingsDlg::StopSelected);
  auto* close = MakeButton("Close", "閉じる", this);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OpenFolder);
  buttons->addWidget(Play);
  buttons->addWidget(Stop);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List);
  layout->addWidget(Message);
  layout->addLayout(buttons);

  refresh_.setInterval(1000);
  connect(&refresh_, &QTimer::timeout, this, &TRecordingsDlg::Refresh);
  UpdateButtons();
}

void TRecordingsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Refresh();
  refresh_.start();
}

void TRecordingsDlg::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QDialog::hideEvent(event);
}

void TRecordingsDlg::Refresh() {
  // A reset (the oldest ended recordings dropped) loses the selection: it is put back.
  const int row = SelectedRow();
  const std::uint64_t id = row >= 0 ? model_->IdAt(row) : 0;
  model_->Refresh();
  if (id != 0 && SelectedRow() < 0) {
    if (const int now = model_->RowOf(id); now >= 0) List->selectRow(now);
  }
  UpdateButtons();
}

int TRecordingsDlg::SelectedRow() const {
  const QModelIndexList rows = List->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TRecordingsDlg::UpdateButtons() {
  const int row = SelectedRow();
  const bool file = row >= 0 && !model_->PathAt(row).isEmpty();
  OpenFolder->setEnabled(file);
  Play->setEnabled(file);
  Stop->setEnabled(row >= 0 && model_->StoppableAt(row));
}

void TRecordingsDlg::StopSelected() {
  const int row = SelectedRow();
  if (row < 0 || !model_->StoppableAt(row)) return;
  const std::uint64_t id = model_->IdAt(row);
  Stop->setEnabled(false);
  tasks_.Run([this, id] {
    recorder_.StopRecording(id);
    Refresh();  // 停止中…
  });
}

void TRecordingsDlg::OpenSelected(bool folder) {
  const int row = SelectedRow();
  if (row < 0 || model_->PathAt(row).isEmpty()) return;
  const QString file = model_->PathAt(row);
  const TOpenFailure failure = OpenWithDesktop(folder ? QFileInfo(file).absolutePath() : file);
  Message->setText(failure.Text);
  Message->setToolTip(failure.Detail);
  Message->setAccessibleDescription(failure.Detail);
  Message->setVisible(!failure.Text.isEmpty());
  if (!failure.Detail.isEmpty())
    std::fprintf(stderr, "tavimo: %s (%s)\n", failure.Text.toUtf8().constData(), failure.Detail.toUtf8().constData());
}

}  // namespace tavimo
