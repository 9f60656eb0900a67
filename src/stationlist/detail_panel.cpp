// SPDX-License-Identifier: GPL-3.0-or-later
// The detail panel's layout and its filling from a station record.
#include "stationlist/detail_panel.h"

#include <QKeyEvent>

#include "directory/station.h"
#include "text/qt/qt_text.h"

namespace tavimo {

TDetailPanel::TDetailPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel1"));
  resize(kWidth, height());
  setMinimumWidth(120);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(9, 9, 9, 8);
  layout_->setSpacing(8);

  struct BoxSpec {
    const char* caption;
    QColor colour;
    bool bold;
  };
  const BoxSpec boxes[] = {{"番組名", QColor(255, 225, 225), true},
                           {"ジャンル", QColor(254, 255, 225), false},
                           {"解説", QColor(225, 255, 225), false},
                           {"曲", QColor(225, 230, 255), false}};
  QPlainTextEdit** memos[] = {&Memo1, &Memo2, &Memo3, &Memo4};
  for (int i = 0; i < 4; ++i) {
    auto* box = new TInfoBox(QString::fromUtf8(boxes[i].caption), boxes[i].colour, boxes[i].bold, this);
    box->setObjectName(QStringLiteral("InfoBox%1").arg(i + 1));
    box->Memo()->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
    *memos[i] = box->Memo();
    boxes_[static_cast<std::size_t>(i)] = box;
    layout_->addWidget(box);
  }

  ListView2 = new QTreeWidget(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView2->setAccessibleName(QStringLiteral("フィールド"));
  ListView2->setColumnCount(2);
  ListView2->setHeaderLabels({QStringLiteral("key"), QStringLiteral("value")});
  ListView2->setHeaderHidden(true);
  ListView2->setColumnWidth(0, 50);
  ListView2->setColumnWidth(1, 100);
  ListView2->setRootIsDecorated(false);
  ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout_->addWidget(ListView2, 1);

  PopupMenu1 = new QMenu(this);
  C1 = PopupMenu1->addAction(QStringLiteral("コピー(&C)"));
  C1->setObjectName(QStringLiteral("C1"));
  ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1->popup(ListView2->viewport()->mapToGlobal(at));
  });
  ListView2->installEventFilter(this);  // Shift+F10
}

bool TDetailPanel::eventFilter(QObject* watched, QEvent* event) {
  // Shift+F10 opens the menu as the Menu key does, under the current row; the window system
  // makes a context-menu event of the Menu key alone.
  if (watched == ListView2 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
      const QTreeWidgetItem* current = ListView2->currentItem();
      const QPoint at = current != nullptr ? ListView2->visualItemRect(current).bottomLeft() : QPoint();
      emit ListView2->customContextMenuRequested(at);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDetailPanel::ShowStation(std::vector<std::string> fields) {
  if (shown_ && fields == fields_) return;
  shown_ = true;
  fields_ = std::move(fields);
  ListView2->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(fields_.size()));
  for (const std::string& entry : fields_) {
    const std::size_t equals = entry.find('=');
    const std::string_view text(entry);
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = equals == std::string::npos ? std::string_view() : text.substr(equals + 1);
    rows.append(new QTreeWidgetItem(QStringList{ShownText(name), ShownText(value)}));
  }
  ListView2->addTopLevelItems(rows);
  const char* const box_fields[] = {"NAM", "GNL", "DESC", "SONG"};
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->SetText(ShownText(FieldValue(fields_, box_fields[i])));
}

void TDetailPanel::AddBelow(QWidget* widget) {
  layout_->addWidget(widget);
}

}  // namespace tavimo
