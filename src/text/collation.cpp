// SPDX-License-Identifier: GPL-3.0-or-later
// ICU collation of CP932 texts.
#include "text/collation.h"

#include <unicode/ucol.h>

#include <stdexcept>
#include <string>

#include "text/cp932.h"
#include "text/cp932_convert.h"

namespace tavimo {

void TextCollator::CollatorCloser::operator()(UCollator* collator) const { ucol_close(collator); }

TextCollator::TextCollator(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  collator_.reset(ucol_open(locale, &status));
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ucol_open: ") + u_errorName(status));
  ucol_setStrength(collator_.get(), UCOL_SECONDARY);
}

TextCollator::~TextCollator() = default;

int TextCollator::Compare(std::string_view a, std::string_view b) const {
  const std::u16string ua = Cp932ToUtf16(a);
  const std::u16string ub = Cp932ToUtf16(b);
  // ucol_strcoll is safe to call from several threads on one collator.
  switch (ucol_strcoll(collator_.get(), ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                       static_cast<int32_t>(ub.size()))) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
  }
}

std::string TextCollator::Key(std::string_view text) const {
  const std::u16string utf16 = Cp932ToUtf16(text);
  const auto length = static_cast<int32_t>(utf16.size());
  std::string key(64, '\0');
  for (;;) {
    // The size asked for includes the closing zero byte.
    const int32_t needed =
        ucol_getSortKey(collator_.get(), utf16.data(), length,
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (needed <= static_cast<int32_t>(key.size())) {
      key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
      return key;
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

const TextCollator& TextCollator::User() {
  static const TextCollator collator;
  return collator;
}

namespace {

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (IsPrintableAscii(a) && IsPrintableAscii(b)) return EqualAsciiFolded(a, b);
  return TextCollator::User().Equal(a, b);
}

std::string IgnoringCaseKey(std::string_view text) { return TextCollator::User().Key(text); }

}  // namespace tavimo
