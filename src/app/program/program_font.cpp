// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' fonts.
#include "app/program/program_font.h"

#include <QStringList>

namespace tavimo {

QFont ProgramFont(int pixel_size) {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック")});
  font.setPixelSize(pixel_size);
  return font;
}

QFont UiFont(int pixel_size) {
  QFont font;
  font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAPゴシック")});
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace tavimo
