// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions through the CP932 converter of src/text.
#include "text/qt/qt_text.h"

#include "text/cp932.h"
#include "text/cp932_convert.h"

namespace tavimo {

QString FromCp932(std::string_view cp932) {
  const std::u16string utf16 = Cp932ToUtf16(cp932);
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

std::string ToCp932(const QString& text) {
  return Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}

QString ShownText(std::string_view cp932) {
  std::size_t end = 0;
  for (std::size_t count = 0; end < cp932.size() && count < kShownCharacters; ++count)
    end += CharLength(cp932, end);
  if (end == cp932.size()) return FromCp932(cp932);
  return FromCp932(cp932.substr(0, end)) + QChar(kCutMark);
}

}  // namespace tavimo
