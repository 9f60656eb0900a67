// SPDX-License-Identifier: GPL-3.0-or-later
// The whole text is converted once; only a text whose conversion has more "?" than the text
// itself is looked at character by character.
#include "app/about/unsendable_characters.h"

#include <algorithm>
#include <string>

#include "text/cp932_convert.h"

namespace tavimo {

QStringList UnsendableCharacters(const QString& text, qsizetype limit) {
  QStringList named;
  const std::string whole = Utf16ToCp932(text.toStdU16String());
  if (std::count(whole.begin(), whole.end(), '?') == text.count(QLatin1Char('?'))) return named;
  QList<char32_t> seen;
  for (const char32_t code : text.toUcs4()) {
    if (code == U'?' || seen.contains(code)) continue;
    seen.append(code);
    const QString character = QString::fromUcs4(&code, 1);
    if (Utf16ToCp932(character.toStdU16String()) != "?") continue;
    const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    named.append(QStringLiteral("「%1」(U+%2)").arg(character, hex));
    if (named.size() == limit) break;
  }
  return named;
}

}  // namespace tavimo
