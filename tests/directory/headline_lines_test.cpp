// From a headline body to station lines: the record separators and the line cutting.
#include "directory/headline_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavimo {
namespace {

using ::testing::ElementsAreArray;

using namespace std::string_literals;

bool Lead(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The straightforward form of the separator replacements, to check the one-pass version.
std::string ReferenceSeparators(const std::string& body) {
  std::string text;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (Lead(body[i]) && i + 1 < body.size()) {
      text += body.substr(i, 2);
      ++i;
    } else {
      text += body[i] == '\n' ? '\x1E' : body[i];
    }
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lead(text[i]) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (text[i] == '\x1E' && i + 1 < text.size() && text[i + 1] == '\x1E') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(HeadlineLines, SeparatorsAndLines) {
  const struct {
    std::string body;
    std::vector<std::string> lines;
  } cases[] = {
      {"A=1\nB=2\n\nC=3\n\n", {"A=1\x1E" "B=2", "C=3"}},
      {"A=1\nB=2\n", {"A=1\x1E" "B=2\x1E"}},               // a single LF at the end
      {"A=1\n\n\n\nB=2\n\n", {"A=1", "", "B=2"}},          // four LF: an empty line
      {"A=1\n\n\nB=2", {"A=1", "\x1E" "B=2"}},             // three: CR LF then 0x1E
      {"", {}},
      {"\n\n", {""}},
      {"N=\x82\nS=x\n\n", {"N=\x82", "S=x"}},              // the LF hidden by a lead byte
      {"N=\x82\x1E" "A\n\n", {"N=\x82\x1E" "A"}},              // 0x1E as a second byte
      {"A\rB\r\nC", {"A", "B", "\x1E" "C"}},              // a CR breaks; its LF is a separator
      {"A=1\n\nB\0C\n\n"s, {"A=1", "B"}},                   // a NUL ends the text
  };
  for (const auto& c : cases) {
    std::string body = c.body;
    EXPECT_THAT(HeadlineLines(body), ElementsAreArray(c.lines)) << c.body;
  }
}

TEST(HeadlineLines, OnePassAgreesWithTheTwoReplacementsOnEveryShortBody) {
  const char alphabet[] = {'\n', '\x1E', 'a', '\x82', '\xA0'};
  for (int length = 0; length <= 7; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 5;
    for (int n = 0; n < combinations; ++n) {
      std::string body;
      for (int i = 0, rest = n; i < length; ++i, rest /= 5) body += alphabet[rest % 5];
      std::string text = body;
      MarkRecordSeparators(text);
      ASSERT_EQ(text, ReferenceSeparators(body)) << ::testing::PrintToString(body);
    }
  }
}

}  // namespace
}  // namespace tavimo
