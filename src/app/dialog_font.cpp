// The dialogs' font.
#include "app/dialog_font.h"

#include <QStringList>

namespace tavimo {

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック")});
  font.setPixelSize(12);
  return font;
}

}  // namespace tavimo
