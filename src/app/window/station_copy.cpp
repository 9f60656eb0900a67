// SPDX-License-Identifier: GPL-3.0-or-later
// The copy commands' texts and the clipboard write.
#include "app/window/station_copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTreeWidget>
#include <mutex>

#include "text/qt/qt_text.h"
#include "text/cp932.h"

namespace tavimo {

std::optional<std::vector<std::string>> SelectedRowFields(const QAbstractItemView& list,
                                                          const TStationTable& table) {
  const QModelIndexList rows = list.selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  std::unique_lock lock(table.Mutex(), std::try_to_lock);
  const int row = rows.front().row();
  if (!lock.owns_lock() || row >= table.Count()) return std::nullopt;
  return table.Record(row).Fields;
}

std::string CopyAllText(std::span<const std::string> fields) {
  std::string text;
  for (const std::string& entry : fields) {
    text += entry;
    text += "\r\n";
  }
  return text;
}

std::string DetailRowsText(const TDetailPanel& panel) {
  const std::vector<std::string>& fields = panel.ShownFields();
  const QTreeWidget& list = *panel.ListView2;
  std::string text;
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    if (!list.topLevelItem(row)->isSelected() || row >= static_cast<int>(fields.size())) continue;
    const std::string_view entry = fields[static_cast<std::size_t>(row)];
    const std::size_t equals = FindText(entry, "=");
    text += entry.substr(0, equals);
    text += '\t';
    if (equals != std::string_view::npos) text += entry.substr(equals + 1);
    text += "\r\n";
  }
  return text;
}

void PutOnClipboard(std::string_view cp932) {
  QGuiApplication::clipboard()->setText(FromCp932(cp932));
}

void ShowNoStationSelected(QWidget* owner) {
  // Modal without a nested loop, as the program's dialogs are; it goes when it closes.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("エラー"),
                              QStringLiteral("ラジオを選択してください。"), QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
}

}  // namespace tavimo
