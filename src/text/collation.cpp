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

}  // namespace tavimo
