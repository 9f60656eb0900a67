// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 <-> UTF-8 / UTF-16 with the windows-31j table, and the locale collation.
#include "text/cp932_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/collation.h"

namespace tavimo {
namespace {

TEST(Cp932Convert, RoundTripsWhatStrictShiftJisCannotHold) {
  // ～ ① 髙 and the backslash, which strict SHIFT_JIS turns into ¥.
  const std::string utf8 = "～①髙\\ラジオ";
  const std::string cp932 = Utf8ToCp932(utf8);
  EXPECT_EQ(cp932, "\x81\x60\x87\x40\xFB\xFC\\\x83\x89\x83\x57\x83\x49");
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(Cp932ToUtf16(cp932), u"～①髙\\ラジオ");
  EXPECT_EQ(Utf16ToCp932(u"ソ"), "\x83\x5C");
}

TEST(Cp932Convert, UnmappableInputDoesNotFail) {
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x8E\xB5" "b"), "a?b");  // an emoji has no CP932 form
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");         // a lone lead byte at the end
  EXPECT_EQ(Cp932ToUtf8(""), "");
}

TEST(Cp932Convert, ControlCodesMapToThemselvesBothWays) {
  std::vector<int> codes;
  for (int code = 0x00; code <= 0x1F; ++code) codes.push_back(code);
  codes.push_back(0x7F);
  for (const int code : codes) {
    const std::string byte(1, static_cast<char>(code));  // UTF-8 spells it as the same byte
    const std::u16string unit(1, static_cast<char16_t>(code));
    // Alone, and between characters of one and two bytes.
    const struct {
      std::string cp932;
      std::u16string utf16;
      std::string utf8;
    } cases[] = {
        {byte, unit, byte},
        {"a" + byte + "\x83\x5C", u"a" + unit + u"ソ", "a" + byte + "ソ"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Cp932ToUtf16(c.cp932), c.utf16) << code;
      EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << code;
      EXPECT_EQ(Utf16ToCp932(c.utf16), c.cp932) << code;
      EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << code;
    }
    // After a lead byte that it cannot finish.
    EXPECT_EQ(Cp932ToUtf16("\x82" + byte), u"\xFFFD" + unit) << code;
  }
}

TEST(Collation, IgnoresCaseOnly) {
  const TextCollator collator("ja");
  EXPECT_EQ(collator.Compare("abc", "ABC"), 0);
  EXPECT_LT(collator.Compare("abc", "abd"), 0);
  EXPECT_GT(collator.Compare("b", "A"), 0);
  EXPECT_NE(collator.Compare("NAM", "NAME"), 0);
}

TEST(Collation, AsciiFastPathAgreesWithTheCollator) {
  const std::string alphabet = " !-09:=AZ[_az{~";
  for (char a1 : alphabet)
    for (char a2 : alphabet)
      for (char b1 : alphabet)
        for (char b2 : alphabet) {
          const std::string a{a1, a2}, b{b1, b2};
          ASSERT_EQ(EqualIgnoringCase(a, b), TextCollator::User().Equal(a, b)) << a << "|" << b;
        }
  EXPECT_TRUE(EqualIgnoringCase("srv", "SRV"));
  EXPECT_FALSE(EqualIgnoringCase("srv", "SRVX"));
}

TEST(Collation, KeysAreEqualExactlyWhenTheTextsAre) {
  // ASCII, full-width forms, kana, a lone lead byte and text the collator ignores.
  const std::vector<std::string> texts = {
      "", "a", "A", "ab", "aB", "a b", Utf8ToCp932("ａ"), Utf8ToCp932("Ａ"), Utf8ToCp932("あ"),
      Utf8ToCp932("ア"), Utf8ToCp932("ｱ"), Utf8ToCp932("ソ連"), "\x82", "\x01", "a\x01",
      std::string(300, 'x')};
  for (const std::string& a : texts)
    for (const std::string& b : texts)
      EXPECT_EQ(IgnoringCaseKey(a) == IgnoringCaseKey(b), EqualIgnoringCase(a, b))
          << Cp932ToUtf8(a) << "|" << Cp932ToUtf8(b);
}

}  // namespace
}  // namespace tavimo
