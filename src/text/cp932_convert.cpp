// SPDX-License-Identifier: GPL-3.0-or-later
// ICU conversions. One converter per thread: ICU converters keep state and are not
// thread-safe, and opening one per call costs more than the conversion.
#include "text/cp932_convert.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <stdexcept>

namespace tavimo {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

UConverter* Cp932Converter() {
  thread_local ConverterPtr converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr opened(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ucnv_open: ") + u_errorName(status));
    // "?" for what CP932 cannot hold, as the platform's own conversion does.
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(opened.get(), "?", 1, &status);
    return opened;
  }();
  ucnv_reset(converter.get());
  return converter.get();
}

// ICU's windows-31j table comes from IBM's, which moves three control codes around: the
// bytes 0x1A, 0x1C and 0x7F become U+001C, U+007F and U+001A, and back. Code page 932 and
// every other control code map each to itself. The three code points arise from those bytes
// alone (what CP932 cannot map becomes U+FFFD or "?"), so putting them back after the
// conversion is exact.
void UndoControlSwapToUnicode(std::u16string& text) {
  for (char16_t& c : text) {
    if (c == 0x1C) {
      c = 0x1A;
    } else if (c == 0x7F) {
      c = 0x1C;
    } else if (c == 0x1A) {
      c = 0x7F;
    }
  }
}

// Neither 0x1A, 0x1C nor 0x7F is ever the second byte of a CP932 character.
void UndoControlSwapFromUnicode(std::string& text) {
  for (char& c : text) {
    if (c == 0x7F) {
      c = 0x1A;
    } else if (c == 0x1A) {
      c = 0x1C;
    } else if (c == 0x1C) {
      c = 0x7F;
    }
  }
}

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view cp932) {
  if (cp932.empty()) return {};
  UConverter* converter = Cp932Converter();
  std::u16string out(cp932.size() + 1, u'\0');  // never more UTF-16 units than bytes
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                       cp932.data(), static_cast<int32_t>(cp932.size()), &status);
  Check(status, "ucnv_toUChars");
  out.resize(static_cast<std::size_t>(length));
  UndoControlSwapToUnicode(out);
  return out;
}

std::string Utf16ToCp932(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  UConverter* converter = Cp932Converter();
  std::string out(utf16.size() * 2 + 1, '\0');  // at most two bytes per UTF-16 unit
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                         utf16.data(), static_cast<int32_t>(utf16.size()), &status);
  Check(status, "ucnv_fromUChars");
  out.resize(static_cast<std::size_t>(length));
  UndoControlSwapFromUnicode(out);
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  const std::u16string utf16 = Cp932ToUtf16(cp932);
  if (utf16.empty()) return {};
  std::string out(utf16.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
              static_cast<int32_t>(utf16.size()), &status);
  Check(status, "u_strToUTF8");
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u16string utf16(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  Check(status, "u_strFromUTF8WithSub");
  utf16.resize(static_cast<std::size_t>(length));
  return Utf16ToCp932(utf16);
}

}  // namespace tavimo
