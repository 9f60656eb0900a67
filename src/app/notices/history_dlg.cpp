// SPDX-License-Identifier: GPL-3.0-or-later
// The history's table: a standard item model under a filter over every column.
#include "app/notices/history_dlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavimo {
namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

THistoryDlg::THistoryDlg(const TOnAirHistory& history, std::function<bool(const std::string&)> select,
                         QWidget* parent)
    : QDialog(parent), history_(history), select_(std::move(select)) {
  setObjectName(QStringLiteral("HistoryDlg"));
  setWindowTitle(QStringLiteral("放送履歴"));
  resize(640, 400);

  Search = new QLineEdit(this);
  Search->setObjectName(QStringLiteral("Search"));
  Search->setPlaceholderText(QStringLiteral("検索"));
  Search->setAccessibleName(QStringLiteral("検索"));
  Search->setClearButtonEnabled(true);

  model_ = new QStandardItemModel(0, 5, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("時刻"), QStringLiteral("イベント"),
                                     QStringLiteral("番組名"), QStringLiteral("ジャンル"),
                                     QStringLiteral("DJ")});
  filter_ = new QSortFilterProxyModel(this);
  filter_->setSourceModel(model_);
  filter_->setFilterKeyColumn(-1);
  filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  connect(Search, &QLineEdit::textChanged, filter_, &QSortFilterProxyModel::setFilterFixedString);
  connect(Search, &QLineEdit::textChanged, this, &THistoryDlg::ShowCount);

  List = new QTableView(this);
  List->setObjectName(QStringLiteral("List"));
  List->setAccessibleName(QStringLiteral("放送履歴"));
  List->setModel(filter_);
  List->setSortingEnabled(true);
  List->sortByColumn(0, Qt::DescendingOrder);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setTabKeyNavigation(false);
  List->verticalHeader()->hide();
  // The time and the rule as wide as they need; the names, genres and DJs share the rest.
  QHeaderView* header = List->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  for (int column = 2; column < model_->columnCount(); ++column)
    header->setSectionResizeMode(column, QHeaderView::Stretch);
  connect(List, &QTableView::doubleClicked, this, &THistoryDlg::SelectRow);
  connect(List, &QTableView::activated, this, &THistoryDlg::SelectRow);  // Return

  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("Status"));

  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Search);
  layout->addWidget(List);
  layout->addWidget(Status);
  layout->addWidget(close, 0, Qt::AlignRight);
}

void THistoryDlg::showEvent(QShowEvent* event) {
  // Before the window maps, so it never shows the old lines.
  if (stale_) ReadHistory();
  QDialog::showEvent(event);
}

void THistoryDlg::Reload() {
  // Up to its whole length on the window's thread: not for a window nobody sees.
  if (isVisible()) {
    ReadHistory();
  } else {
    stale_ = true;
  }
}

void THistoryDlg::ReadHistory() {
  stale_ = false;
  model_->removeRows(0, model_->rowCount());
  for (const TOnAirEntry& entry : history_.Read()) {
    QList<QStandardItem*> row;
    for (const std::string* field : {&entry.Time, &entry.Rule, &entry.Name, &entry.Genre, &entry.Dj})
      row.append(new QStandardItem(QString::fromStdString(*field)));
    row[0]->setData(QString::fromStdString(entry.Key), kKeyRole);
    model_->appendRow(row);
  }
  ShowCount();
}

void THistoryDlg::ShowCount() {
  // While a search filters the lines: the lines shown of all of them.
  const int all = model_->rowCount();
  Status->setText(Search->text().isEmpty()
                      ? QStringLiteral("%1 件").arg(all)
                      : QStringLiteral("%1 / %2 件").arg(filter_->rowCount()).arg(all));
}

void THistoryDlg::SelectRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  const QModelIndex first = filter_->index(index.row(), 0);
  const std::string key = filter_->data(first, kKeyRole).toString().toStdString();
  const QString name = filter_->data(filter_->index(index.row(), 2)).toString();
  Status->setText(select_(key) ? QStringLiteral("「%1」を選びました").arg(name)
                               : QStringLiteral("「%1」はいま放送していません").arg(name));
}

}  // namespace tavimo
