// SPDX-License-Identifier: GPL-3.0-or-later
// Row painting: the style's item painting with the model's colours, the two marks drawn in
// front of the row number, and "[Denied]" rows in window colours.
#include "stationlist/station_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "stationlist/station_list_model.h"

namespace tavimo {
namespace {

// The playing mark: a green triangle pointing right.
void PaintPlayingMark(QPainter& painter, const QRect& box) {
  QPainterPath path;
  path.moveTo(box.left() + 4, box.top() + 3);
  path.lineTo(box.right() - 2, box.center().y() + 0.5);
  path.lineTo(box.left() + 4, box.bottom() - 2);
  path.closeSubpath();
  painter.fillPath(path, QColor(0, 160, 0));
}

// The recording mark: a red dot.
void PaintRecordingMark(QPainter& painter, const QRect& box) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(220, 0, 0));
  painter.drawEllipse(box.adjusted(3, 3, -3, -3));
}

}  // namespace

void TStationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  if (index.data(TStationListModel::DeniedRole).toBool()) {
    // Only the first column's text area shows anything, "[Denied]", in window colours; no
    // selection and no marks.
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    if (index.column() == 0) {
      painter->setPen(option.palette.color(QPalette::Text));
      painter->setFont(option.font);
      painter->drawText(option.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        index.data(Qt::DisplayRole).toString());
    }
    return;
  }

  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);  // the rules' colours, from the background and foreground roles
  if (item.state & QStyle::State_Selected) {  // the selection's colours win
    item.backgroundBrush = QBrush();
    item.palette = option.palette;
  }
  QStyle* style = item.widget != nullptr ? item.widget->style() : QApplication::style();
  if (index.column() != 0) {
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    return;
  }

  // Column 0: the playing mark, the recording mark, then the row number.
  const QString number = item.text;
  item.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
  const QRect playing(item.rect.left(), item.rect.top() + (item.rect.height() - kMarkSize) / 2,
                      kMarkSize, kMarkSize);
  const QRect recording = playing.translated(kMarkSize, 0);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (index.data(TStationListModel::PlayingRole).toBool()) PaintPlayingMark(*painter, playing);
  if (index.data(TStationListModel::RecordingRole).toBool()) PaintRecordingMark(*painter, recording);
  painter->restore();
  const QRect text_area = item.rect.adjusted(2 * kMarkSize + 2, 0, 0, 0);
  const QPalette::ColorGroup group =
      (item.state & QStyle::State_Active) || !(item.state & QStyle::State_Enabled)
          ? QPalette::Normal
          : QPalette::Inactive;
  painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected)
                                                ? QPalette::HighlightedText
                                                : QPalette::Text));
  painter->drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter, number);
}

}  // namespace tavimo
