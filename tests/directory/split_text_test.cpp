// SPDX-License-Identifier: GPL-3.0-or-later
// SplitText with the headline's field separator.
#include "directory/split_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavimo {
namespace {

using ::testing::ElementsAreArray;

TEST(SplitText, PiecesAreTheStretchesBetweenSeparators) {
  const struct {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"A=1\x1E" "B=2", {"A=1", "B=2"}},
      {"A=1\x1E\x1E" "B=2", {"A=1", "", "B=2"}},
      {"A=1\x1E", {"A=1", ""}},
      {"\x1E" "A=1", {"", "A=1"}},
      {"", {""}},
      {" A = 1 \x1E\"B\"", {" A = 1 ", "\"B\""}},
      {"N=\x82\x1E" "x\x1E" "y", {"N=\x82\x1E" "x", "y"}},  // 0x1E as a second byte
      {"N=\x82", {"N=\x82"}},                              // a lone lead byte at the end
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> list;
    EXPECT_EQ(SplitText("\x1E", c.text, list), static_cast<int>(c.pieces.size()));
    EXPECT_THAT(list, ElementsAreArray(c.pieces)) << c.text;
  }
}

TEST(SplitText, AppendsToTheList) {
  std::vector<std::string_view> list = {"old"};
  EXPECT_EQ(SplitText("\x1E", "a\x1E" "b", list), 3);
  EXPECT_THAT(list, ElementsAreArray({"old", "a", "b"}));
}

}  // namespace
}  // namespace tavimo
