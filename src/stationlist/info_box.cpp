// SPDX-License-Identifier: GPL-3.0-or-later
// The caption box's layout and painting.
#include "stationlist/info_box.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tavimo {

TInfoBox::TInfoBox(const QString& caption, QColor colour, bool bold, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  setFixedHeight(kHeight);
  caption_ = new QLabel(caption, this);
  caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  caption_->setFixedHeight(12);
  memo_ = new QPlainTextEdit(caption, this);
  memo_->setReadOnly(true);
  memo_->setFrameShape(QFrame::NoFrame);
  memo_->setAccessibleName(caption);
  memo_->document()->setDocumentMargin(0);
  // The box is two lines high: a name or an address without spaces wraps too, rather than
  // putting a second scroll bar over one of them.
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt counts a few pixels past the widest wrapped line in the document's width; with
  // nothing to the side to see, the range stays empty, so that no drag or key scrolls.
  QScrollBar* sideways = memo_->horizontalScrollBar();
  connect(sideways, &QScrollBar::rangeChanged, sideways, [sideways](int, int maximum) {
    if (maximum != 0) sideways->setRange(0, 0);
  });
  QPalette palette = memo_->palette();
  palette.setColor(QPalette::Base, colour);
  memo_->setPalette(palette);
  if (bold) {
    QFont font = memo_->font();
    font.setBold(true);
    memo_->setFont(font);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(9, 9, 9, 9);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addWidget(memo_, 1);
}

void TInfoBox::SetText(const QString& text) {
  memo_->setPlainText(text);
  memo_->moveCursor(QTextCursor::Start);
  memo_->verticalScrollBar()->setValue(0);
}

void TInfoBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(192, 192, 192), 2));
  painter.setBrush(colour_);
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

}  // namespace tavimo
