// The window keeps the selected recording selected across its once-a-second refresh.
#include "app/recordings/recordings_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <mutex>

namespace tavimo {

TRecordingsDlg::TRecordingsDlg(TStationTable& table, TStreamRecorder& recorder, TTableTasks& tasks,
                               QWidget* parent)
    : QDialog(parent), table_(table), recorder_(recorder), tasks_(tasks) {
  setObjectName(QStringLiteral("RecordingsDlg"));
  setWindowTitle(QStringLiteral("録音一覧"));
  resize(720, 260);
  model_ = new TRecordingsModel(table, this);
  List = new QTableView(this);
  List->setObjectName(QStringLiteral("List"));
  List->setAccessibleName(QStringLiteral("録音中の局"));
  List->setModel(model_);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setTabKeyNavigation(false);
  List->verticalHeader()->hide();
  List->horizontalHeader()->setSectionResizeMode(TRecordingsModel::File, QHeaderView::Stretch);

  Stop = new QPushButton(QStringLiteral("録音を止める(&S)"), this);
  Stop->setObjectName(QStringLiteral("Stop"));
  Stop->setAutoDefault(false);
  connect(Stop, &QPushButton::clicked, this, &TRecordingsDlg::StopSelected);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Stop);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List);
  layout->addLayout(buttons);

  refresh_.setInterval(1000);
  connect(&refresh_, &QTimer::timeout, this, [this] {
    const QModelIndex current = List->currentIndex();
    const std::string key = current.isValid() ? model_->KeyAt(current.row()) : std::string();
    model_->Refresh();
    for (int row = 0; row < model_->rowCount(); ++row)
      if (!key.empty() && model_->KeyAt(row) == key) List->selectRow(row);
  });
}

void TRecordingsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  model_->Refresh();
  refresh_.start();
}

void TRecordingsDlg::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QDialog::hideEvent(event);
}

void TRecordingsDlg::StopSelected() {
  const QModelIndex current = List->currentIndex();
  if (!current.isValid()) return;
  const std::string key = model_->KeyAt(current.row());
  tasks_.Run([this, key] {
    const int row = table_.IndexOf(key);
    if (row >= 0) recorder_.StopRecording(table_.Record(row));
    model_->Refresh();
  });
}

}  // namespace tavimo
