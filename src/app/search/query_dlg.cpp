// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog's controls, the search against the station table and the step to the
// found station.
#include "app/search/query_dlg.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <mutex>

#include "app/program/program_font.h"
#include "app/search/query_results_model.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

constexpr int kRetryMs = 50;  // a search met a merge: tried again this much later

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter belongs to the control that has the focus (the search text, the result list).
  button->setAutoDefault(false);
  return button;
}

bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TQueryDlg::TQueryDlg(const TStationTable& table,
                     std::function<void(const std::string& key)> go_to_station, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      table_(table),
      go_to_station_(std::move(go_to_station)) {
  setObjectName(QStringLiteral("QueryDlg"));
  setWindowTitle(QStringLiteral("検索"));
  setFont(ProgramFont());
  setFixedSize(465, 375);
  setModal(false);
  CreateControls();

  SearchRetry = new QTimer(this);
  SearchRetry->setSingleShot(true);
  SearchRetry->setInterval(kRetryMs);
  connect(SearchRetry, &QTimer::timeout, this, &TQueryDlg::Search);
  connect(Button1, &QPushButton::clicked, this, &TQueryDlg::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TQueryDlg::BitBtn1Click);
  connect(ListView1, &QTableView::doubleClicked, this, &TQueryDlg::ListView1DblClick);
  Edit1->installEventFilter(this);
  ListView1->installEventFilter(this);
}

void TQueryDlg::CreateControls() {
  Label1 = new QLabel(QStringLiteral("検索文字列:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 12, 70, 14);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(80, 8, 296, 21);
  Label1->setBuddy(Edit1);
  Edit1->setAccessibleName(Label1->text());
  Button1 = MakeButton(this, "Button1", "検索");
  Button1->setGeometry(382, 7, 75, 23);

  Results = new TQueryResultsModel(this);
  ListView1 = new QTableView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(QStringLiteral("検索結果"));
  ListView1->setModel(Results);
  ListView1->setGeometry(8, 37, 449, 297);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setShowGrid(false);
  ListView1->setWordWrap(false);
  ListView1->verticalHeader()->hide();
  ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ListView1->verticalHeader()->setDefaultSectionSize(18);
  ListView1->horizontalHeader()->setStretchLastSection(false);
  ListView1->horizontalHeader()->setSectionsClickable(false);
  ListView1->horizontalHeader()->setHighlightSections(false);
  // Five columns of 100 pixels would not fit the list: they share its width instead.
  ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

  Label2 = new QLabel(QStringLiteral("ダブルクリックで項目に移動します"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(8, 347, 300, 14);
  BitBtn1 = MakeButton(this, "BitBtn1", "完了");
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  BitBtn1->setGeometry(382, 342, 75, 25);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, ListView1);
  setTabOrder(ListView1, BitBtn1);
}

bool TQueryDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter is swallowed: in the text it searches, in the result list it goes to the station.
  if (IsEnter(event)) {
    if (watched == Edit1) {
      Button1Click();
      return true;
    }
    if (watched == ListView1) {
      ListView1DblClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TQueryDlg::setVisible(bool visible) {
  QDialog::setVisible(visible);
  // Every show, also of a dialog already open (the command only brings it forward): the
  // text is ready to be typed over.
  if (visible) {
    Edit1->setFocus(Qt::ShortcutFocusReason);
    Edit1->selectAll();
  }
}

void TQueryDlg::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    Place();
  }
  QDialog::showEvent(event);
}

void TQueryDlg::Place() {
  // Beside the main window where the screen has room, so that the station a result selects
  // stays in sight; centred on the desktop otherwise.
  QWidget* main = parentWidget();
  QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  QRect frame = frameGeometry();
  if (main != nullptr) {
    const QRect beside = main->window()->frameGeometry();
    for (const int left : {beside.right() + 1, beside.left() - frame.width()}) {
      frame.moveTopLeft(QPoint(left, std::clamp(beside.top(), room.top(), room.bottom() - frame.height())));
      if (room.contains(frame)) {
        move(frame.topLeft());
        return;
      }
    }
  }
  frame.moveCenter(room.center());
  move(frame.topLeft());
}

void TQueryDlg::Button1Click() {
  search_text_ = ToCp932(Edit1->text());
  SearchRetry->stop();
  Search();
}

void TQueryDlg::Search() {
  // The merge changes the table under its lock; the window's thread never waits for it.
  std::unique_lock lock(table_.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) {
    SearchRetry->start();
    return;
  }
  std::vector<TQueryResult> hits = SearchStations(table_, search_text_);
  lock.unlock();
  Results->Replace(std::move(hits));
}

void TQueryDlg::ListView1DblClick() {
  const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  go_to_station_(Results->Result(rows.front().row()).Key);
}

void TQueryDlg::BitBtn1Click() { hide(); }

}  // namespace tavimo
