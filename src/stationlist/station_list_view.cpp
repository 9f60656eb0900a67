// SPDX-License-Identifier: GPL-3.0-or-later
// The station list's key and mouse handling.
#include "stationlist/station_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tavimo {

TStationListView::TStationListView(QWidget* parent) : QTableView(parent) {
  // Tab would walk the cells, and with them the selected station, and never leave.
  setTabKeyNavigation(false);
}

QModelIndex TStationListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MoveHome && action != MoveEnd) return QTableView::moveCursor(action, modifiers);
  // Rows, not cells: the table's own Home and End go to the first and last column.
  const int rows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
  if (rows == 0) return {};
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  return model()->index(action == MoveHome ? 0 : rows - 1, column, rootIndex());
}

void TStationListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Taken here, or the window's default button would get it.
    event->accept();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    SelectRow(current.row());
    emit PlayRowRequested(current.row());
    return;
  }
  // The Menu key may arrive as a key only; once the menu is up, a context-menu event the
  // window system makes of the same key goes to the menu, which ignores it.
  if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    event->accept();
    // At the current cell when it is in sight, else at the list's top left.
    const QRect cell = visualRect(currentIndex());
    const bool shown = cell.isValid() && viewport()->rect().intersects(cell);
    ShowSortMenu(viewport()->mapToGlobal(shown ? cell.center() : QPoint()));
    return;
  }
  QTableView::keyPressEvent(event);
  // A row key that leaves the cursor where it stood (Home on the first row, or the first
  // key after the list got the focus) selects the row it stands on.
  const bool row_key = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home ||
                       key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  const QModelIndex current = currentIndex();
  if (row_key && current.isValid() && !selectionModel()->isRowSelected(current.row(), rootIndex()))
    SelectRow(current.row());
}

void TStationListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton || !index.isValid()) return;
  SelectRow(index.row());
  emit PlayRowRequested(index.row());
}

void TStationListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  ShowSortMenu(event->globalPos());
}

void TStationListView::ShowSortMenu(const QPoint& global) {
  if (model() == nullptr) return;
  // popup, not exec: the window and a screen reader go on while the menu is open.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("SortMenu"));
  menu->setAccessibleName(QStringLiteral("並べ替え"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column)) continue;
    const QString caption = model()->headerData(column, Qt::Horizontal).toString();
    QAction* action = menu->addAction(QStringLiteral("%1で並べ替え").arg(caption));
    connect(action, &QAction::triggered, this, [this, column] { emit SortRequested(column); });
  }
  menu->popup(global);
}

void TStationListView::SelectRow(int row) {
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  selectionModel()->setCurrentIndex(model()->index(row, column, rootIndex()),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace tavimo
