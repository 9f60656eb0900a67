// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in fuzzy character dictionary: its size, the exact CP932 bytes of the groups whose
// characters are easy to get wrong, and that every element has a CP932 form.
#include "regex/fuzzy_char_dic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "regex/re_char.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

TEST(FuzzyCharDic, HoldsTheGroupsWithTheirExactBytes) {
  struct Case {
    std::size_t group;
    std::vector<std::string> elements;
  };
  // Bytes as the CP932 table gives them, independent of the converter under test.
  const Case cases[] = {
      {0, {"\x82\x60", "\x82\x81", "A", "a"}},  // Ａ,ａ,A,a
      {25, {"\x82\x79", "\x82\x9A", "Z", "z"}},  // Ｚ,ｚ,Z,z
      {26, {"0", "\x82\x4F", "\x97\xEB"}},  // 0,０,零
      {27, {"1", "\x82\x50", "\x88\xEA", "\x87\x40", "\x87\x54", "\x88\xEB"}},  // 1,１,一,①,Ⅰ,壱
      {36, {"\x81\x40", " "}},  // full-width space, space
      {38, {"\"", "\x81\x68"}},  // ",”
      {43, {"'", "\x81\x66"}},  // ',’
      {48, {"\x81\x5B", "\x81\x60", "\xB0", ""}},  // ー,～,ｰ,
      {49, {"-", "\x81\x5B", "\x81\x7C", "\x81\x60", "\xB0"}},  // -,ー,－,～,ｰ
      {57, {"?", "\x81\x48"}},  // ?,？
      {60, {"\\", "\x81\x8F"}},  // \,￥
      {67, {"~", "\x81\x50"}},  // ~,￣
      {68, {",", "\xA4", "\x81\x41", "\x81\x43"}},  // comma,､,、,，
      {69, {"\xA1", ".", "\x81\x42", "\x81\x44"}},  // ｡,.,。,．
      {86, {"\x82\xCE", "\x83\x6F", "\xCA\xDE", "\x82\xCD\x81\x4A", "\x83\x6E\x81\x4A", "\x83\x94\x83\x40", "\x82\xA4\x81\x4A\x82\x9F", "\x83\x45\x81\x4A\x83\x40", "\xB3\xDE\xA7"}},  // ば,バ,ﾊﾞ,は゛,ハ゛,ヴァ,う゛ぁ,ウ゛ァ,ｳﾞｧ
      {88, {"\x82\xD4", "\x83\x75", "\xCC\xDE", "\x82\xD3\x81\x4A", "\x83\x74\x81\x4A", "\x83\x94", "\x83\x45\x81\x4A", "\x82\xA4\x81\x4A", "\xB3\xDE"}},  // ぶ,ブ,ﾌﾞ,ふ゛,フ゛,ヴ,ウ゛,う゛,ｳﾞ
      {139, {"\x82\xED", "\x83\x8F", "\xDC", "\x82\xA4\x82\x9F", "\x83\x45\x83\x40", "\xB3\xA7"}},  // わ,ワ,ﾜ,うぁ,ウァ,ｳｧ
      {143, {"\xDE", "\x81\x4A"}},  // ﾞ,゛
      {144, {"\xDF", "\x81\x4B"}},  // ﾟ,゜
  };
  const TREDictionary& dictionary = DefaultFuzzyCharDic();
  ASSERT_EQ(dictionary.size(), 145u);
  for (const Case& c : cases) EXPECT_EQ(dictionary[c.group], c.elements) << "group " << c.group;
}

TEST(FuzzyCharDic, LatinGroupsFoldWidthAndCase) {
  const TREDictionary& dictionary = DefaultFuzzyCharDic();
  for (int k = 0; k < 26; ++k) {
    const std::vector<std::string> expected = {
        {'\x82', static_cast<char>(0x60 + k)}, {'\x82', static_cast<char>(0x81 + k)},
        std::string(1, static_cast<char>('A' + k)), std::string(1, static_cast<char>('a' + k))};
    EXPECT_EQ(dictionary[k], expected) << "group " << k;
  }
}

TEST(FuzzyCharDic, WholeTableMatchesItsDigest) {
  // FNV-1a over every element's bytes, elements joined by 0x01 and groups by 0x02, taken
  // from the CP932 table for the 571 elements; any changed, lost or moved byte shows here.
  std::uint64_t hash = 0xcbf29ce484222325u;
  std::size_t elements = 0;
  auto feed = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3u; };
  const TREDictionary& dictionary = DefaultFuzzyCharDic();
  for (std::size_t g = 0; g < dictionary.size(); ++g) {
    if (g > 0) feed(0x02);
    for (std::size_t e = 0; e < dictionary[g].size(); ++e) {
      if (e > 0) feed(0x01);
      for (char byte : dictionary[g][e]) feed(static_cast<unsigned char>(byte));
      ++elements;
    }
  }
  EXPECT_EQ(elements, 571u);
  EXPECT_EQ(hash, 0xd8655efe04e9bdd8u);
}

TEST(FuzzyCharDic, EveryElementHasACp932Form) {
  const TREDictionary& dictionary = DefaultFuzzyCharDic();
  int empty = 0;
  for (std::size_t g = 0; g < dictionary.size(); ++g) {
    ASSERT_GE(dictionary[g].size(), 2u) << "group " << g;
    for (const std::string& element : dictionary[g]) {
      // The converter writes "?" for a character it cannot map; only group 57 holds one.
      if (g != 57) {
        EXPECT_EQ(element.find('?'), std::string::npos) << "group " << g;
      }
      EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(element)), element) << "group " << g;
      // Whole characters only: the preprocessor reads elements with ReadChar.
      int p = 1;
      EXPECT_NO_THROW(while (ReadChar(element, p) != 0) {}) << "group " << g;
      EXPECT_EQ(p, static_cast<int>(element.size()) + 1) << "group " << g;
      if (element.empty()) ++empty;
    }
  }
  EXPECT_EQ(empty, 1);  // the last element of group 48
  EXPECT_EQ(dictionary[57][0], "?");
}

TEST(FuzzyCharDic, IsBuiltOnceForAllThreads) {
  std::vector<const TREDictionary*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&seen, t] { seen[t] = &DefaultFuzzyCharDic(); });
  for (std::thread& thread : threads) thread.join();
  for (const TREDictionary* dictionary : seen) EXPECT_EQ(dictionary, &DefaultFuzzyCharDic());
}

}  // namespace
}  // namespace tavimo
