// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down colour selectors of the editor.
#include "events/qt/color_selectors.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "events/rule_color.h"

namespace tavimo {
namespace {

constexpr int kSpectrumWidth = 240;
constexpr int kSpectrumHeight = 160;

// Row by row, in RGB notation.
constexpr std::array<std::uint32_t, 40> kPalette = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333335, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};

QColor FromRgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// The text colour drop-down's arrows: デフォルト above the five rows of eight colours, その他...
// below them; Return picks the focused choice as Space does.
class TChoiceKeys : public QObject {
 public:
  TChoiceKeys(const std::vector<QAbstractButton*>& choices, QObject* parent)
      : QObject(parent), choices_(choices) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) column_ = 0;  // each opening anew
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int last = static_cast<int>(choices_.size()) - 1;  // その他...
    int at = IndexOf(watched);
    if (at < 0) return false;
    if (at > 0 && at < last) column_ = (at - 1) % kColumns;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        choices_[static_cast<std::size_t>(at)]->click();
        return true;
      case Qt::Key_Left: at = std::max(0, at - 1); break;
      case Qt::Key_Right: at = std::min(last, at + 1); break;
      case Qt::Key_Up:
        at = at == last ? last - kColumns + column_ : at <= kColumns ? 0 : at - kColumns;
        break;
      case Qt::Key_Down:
        at = at == 0 ? 1 + column_ : at + kColumns >= last ? last : at + kColumns;
        break;
      default:
        return false;
    }
    choices_[static_cast<std::size_t>(at)]->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  static constexpr int kColumns = 8;

  int IndexOf(const QObject* choice) const {
    for (std::size_t i = 0; i < choices_.size(); ++i)
      if (choices_[i] == choice) return static_cast<int>(i);
    return -1;
  }

  std::vector<QAbstractButton*> choices_;
  int column_ = 0;  // the colour column Up and Down keep, also across the two wide buttons
};

QIcon Swatch(const QColor& color, QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return QIcon(pixmap);
}

}  // namespace

TColorSpectrum::TColorSpectrum(QWidget* parent)
    : QWidget(parent), image_(kSpectrumWidth, kSpectrumHeight, QImage::Format_RGB32) {
  setFixedSize(kSpectrumWidth, kSpectrumHeight);
  setAccessibleName("色スペクトル");
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  for (int y = 0; y < kSpectrumHeight; ++y)
    for (int x = 0; x < kSpectrumWidth; ++x) image_.setPixelColor(x, y, ColorAt({x, y}));
  MoveCursor({0, 0});
}

void TColorSpectrum::SetCursorTo(QColor color) {
  QPoint nearest;
  int best = std::numeric_limits<int>::max();
  for (int y = 0; y < kSpectrumHeight; ++y) {
    for (int x = 0; x < kSpectrumWidth; ++x) {
      const QColor here = image_.pixelColor(x, y);
      const int dr = here.red() - color.red(), dg = here.green() - color.green(),
                db = here.blue() - color.blue();
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best) {
        best = distance;
        nearest = {x, y};
      }
    }
  }
  MoveCursor(nearest);
}

void TColorSpectrum::MoveCursor(QPoint point) {
  cursor_ = {std::clamp(point.x(), 0, kSpectrumWidth - 1), std::clamp(point.y(), 0, kSpectrumHeight - 1)};
  setAccessibleDescription(ColorAt(cursor_).name(QColor::HexRgb).toUpper());
  update();
}

void TColorSpectrum::keyPressEvent(QKeyEvent* event) {
  const int step = event->modifiers() & Qt::ShiftModifier ? 1 : kArrowStep;
  switch (event->key()) {
    case Qt::Key_Left: MoveCursor(cursor_ - QPoint(step, 0)); break;
    case Qt::Key_Right: MoveCursor(cursor_ + QPoint(step, 0)); break;
    case Qt::Key_Up: MoveCursor(cursor_ - QPoint(0, step)); break;
    case Qt::Key_Down: MoveCursor(cursor_ + QPoint(0, step)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit Picked(ColorAt(cursor_)); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

QColor TColorSpectrum::ColorAt(QPoint point) const {
  const int x = std::clamp(point.x(), 0, kSpectrumWidth - 1);
  const int y = std::clamp(point.y(), 0, kSpectrumHeight - 1);
  const int hue = x * 360 / kSpectrumWidth;
  const int lightness = 255 - y * 255 / (kSpectrumHeight - 1);
  return QColor::fromRgb(QColor::fromHsl(hue, 255, lightness).rgb());  // 8 bits, as stored
}

void TColorSpectrum::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
  if (!hasFocus()) return;
  // The keyboard's point, seen on light and dark colours alike.
  painter.setRenderHint(QPainter::Antialiasing);
  for (const auto& [colour, radius] : {std::pair{Qt::black, 5}, std::pair{Qt::white, 4}}) {
    painter.setPen(QPen(colour, 1));
    painter.drawEllipse(QPointF(cursor_) + QPointF(0.5, 0.5), radius, radius);
  }
}

void TColorSpectrum::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Picked(ColorAt(event->position().toPoint()));
}

TColorDropDown::TColorDropDown(std::int32_t color, QWidget* parent)
    : QToolButton(parent), color_(color), drop_down_(new QFrame(this, Qt::Popup)) {
  drop_down_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetSelectedColor(color);
  connect(this, &QToolButton::clicked, this, &TColorDropDown::ShowDropDown);
}

void TColorDropDown::SetSelectedColor(std::int32_t color) {
  color_ = color;
  ShowColor();
}

void TColorDropDown::ShowColor() {
  const QColor rgb = RuleColor(color_);
  setIconSize(QSize(qMax(16, width() - 12), qMax(8, height() - 10)));
  setIcon(Swatch(rgb, iconSize()));
  setAccessibleDescription(rgb.name(QColor::HexRgb).toUpper());
}

void TColorDropDown::resizeEvent(QResizeEvent* event) {
  QToolButton::resizeEvent(event);
  ShowColor();  // the swatch fills the button
}

void TColorDropDown::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 ||
                     (key == Qt::Key_Down && (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == 0);
  if (!opens) {
    QToolButton::keyPressEvent(event);  // Space clicks
    return;
  }
  event->accept();  // not the dialog's default button
  ShowDropDown();
}

void TColorDropDown::Pick(std::int32_t color) {
  drop_down_->hide();
  SetSelectedColor(color);
  emit Select();
}

void TColorDropDown::ShowDropDown() {
  drop_down_->adjustSize();
  drop_down_->move(mapToGlobal(QPoint(0, height())));
  drop_down_->show();
  PrepareChoice()->setFocus(Qt::TabFocusReason);
}

TAdvColorSelector::TAdvColorSelector(QWidget* parent) : TColorDropDown(0xFFFFFF, parent) {
  auto* layout = new QVBoxLayout(DropDown());
  layout->setContentsMargins(3, 3, 3, 3);
  spectrum_ = new TColorSpectrum(DropDown());
  spectrum_->setObjectName("Spectrum");
  layout->addWidget(spectrum_);
  connect(spectrum_, &TColorSpectrum::Picked, this,
          [this](QColor color) { Pick(RuleColorValue(color)); });
}

QWidget* TAdvColorSelector::PrepareChoice() {
  spectrum_->SetCursorTo(RuleColor(SelectedColor()));
  return spectrum_;
}

TAdvTextColorSelector::TAdvTextColorSelector(QWidget* parent) : TColorDropDown(0, parent) {
  auto* layout = new QGridLayout(DropDown());
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(2);
  auto* default_button = new QPushButton("デフォルト", DropDown());
  default_button->setObjectName("DefaultColor");
  default_button->setAutoDefault(false);
  layout->addWidget(default_button, 0, 0, 1, 8);
  connect(default_button, &QPushButton::clicked, this, [this] { Pick(0); });
  choices_.push_back(default_button);
  for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
    const QColor color = FromRgb(kPalette[static_cast<std::size_t>(i)]);
    auto* swatch = new QToolButton(DropDown());
    swatch->setObjectName(QString("Palette%1").arg(i));
    swatch->setAutoRaise(true);
    swatch->setFocusPolicy(Qt::StrongFocus);
    swatch->setIconSize(QSize(14, 14));
    swatch->setIcon(Swatch(color, QSize(14, 14)));
    swatch->setAccessibleName(color.name(QColor::HexRgb).toUpper());
    swatch->setToolTip(swatch->accessibleName());
    layout->addWidget(swatch, 1 + i / 8, i % 8);
    connect(swatch, &QToolButton::clicked, this, [this, color] { Pick(RuleColorValue(color)); });
    choices_.push_back(swatch);
  }
  auto* other_button = new QPushButton("その他...", DropDown());
  other_button->setObjectName("OtherColor");
  other_button->setAutoDefault(false);
  layout->addWidget(other_button, 6, 0, 1, 8);
  connect(other_button, &QPushButton::clicked, this, [this] {
    DropDown()->hide();
    const QColor color = QColorDialog::getColor(RuleColor(SelectedColor()), parentWidget());
    if (color.isValid()) Pick(RuleColorValue(color));
  });
  choices_.push_back(other_button);
  // On the buttons themselves: a button takes the arrows for its own focus moves.
  auto* keys = new TChoiceKeys(choices_, DropDown());
  for (QAbstractButton* choice : choices_) choice->installEventFilter(keys);
  DropDown()->installEventFilter(keys);
}

QWidget* TAdvTextColorSelector::PrepareChoice() {
  const std::int32_t selected = SelectedColor();
  if (selected == 0) return choices_.front();
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (RuleColorValue(FromRgb(kPalette[i])) == selected) return choices_[1 + i];
  return choices_.back();
}

}  // namespace tavimo
