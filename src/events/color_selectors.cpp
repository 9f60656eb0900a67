// The drop-down colour selectors of the editor.
#include "events/color_selectors.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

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
  for (int y = 0; y < kSpectrumHeight; ++y)
    for (int x = 0; x < kSpectrumWidth; ++x) image_.setPixelColor(x, y, ColorAt({x, y}));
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

void TColorDropDown::Pick(std::int32_t color) {
  drop_down_->hide();
  SetSelectedColor(color);
  emit Select();
}

void TColorDropDown::ShowDropDown() {
  drop_down_->adjustSize();
  drop_down_->move(mapToGlobal(QPoint(0, height())));
  drop_down_->show();
}

TAdvColorSelector::TAdvColorSelector(QWidget* parent) : TColorDropDown(0xFFFFFF, parent) {
  auto* layout = new QVBoxLayout(DropDown());
  layout->setContentsMargins(3, 3, 3, 3);
  auto* spectrum = new TColorSpectrum(DropDown());
  spectrum->setObjectName("Spectrum");
  layout->addWidget(spectrum);
  connect(spectrum, &TColorSpectrum::Picked, this,
          [this](QColor color) { Pick(RuleColorValue(color)); });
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
  for (int i = 0; i < static_cast<int>(kPalette.size()); ++i) {
    const QColor color = FromRgb(kPalette[static_cast<std::size_t>(i)]);
    auto* swatch = new QToolButton(DropDown());
    swatch->setObjectName(QString("Palette%1").arg(i));
    swatch->setAutoRaise(true);
    swatch->setIconSize(QSize(14, 14));
    swatch->setIcon(Swatch(color, QSize(14, 14)));
    swatch->setAccessibleName(color.name(QColor::HexRgb).toUpper());
    swatch->setToolTip(swatch->accessibleName());
    layout->addWidget(swatch, 1 + i / 8, i % 8);
    connect(swatch, &QToolButton::clicked, this, [this, color] { Pick(RuleColorValue(color)); });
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
}

}  // namespace tavimo
