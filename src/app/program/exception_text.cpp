// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding an exception's message by where it came from.
#include "app/program/exception_text.h"

#include <QStringDecoder>

#include "regex/re_char.h"
#include "text/qt/qt_text.h"

namespace tavimo {

QString ExceptionText(const std::exception& error) {
  const char* message = error.what();
  if (dynamic_cast<const ERegExpParser*>(&error) != nullptr) return FromCp932(message);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(QByteArrayView(message));
  return utf8.hasError() ? FromCp932(message) : text;
}

}  // namespace tavimo
