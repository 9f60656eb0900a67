// SPDX-License-Identifier: GPL-3.0-or-later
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

// The straightforward form of the whole: separators, then NUL characters (a NUL, or a lead
// byte with a NUL after it) left out character by character, then a cut at every LF with a
// CR just before it taken off.
std::vector<std::string> ReferenceLines(const std::string& body) {
  const std::string marked = ReferenceSeparators(body);
  std::string text;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const bool pair = Lead(marked[i]) && i + 1 < marked.size();
    const std::string character = marked.substr(i, pair ? 2 : 1);
    if (character.find('\0') == std::string::npos) text += character;
    if (pair) ++i;
  }
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      line += text[i];
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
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
      {"A\rB\r\nC", {"A\rB\r\x1E" "C"}},                 // a lone CR stays; its LF is a separator
      {"A=1\n\nB\0C\n\n"s, {"A=1", "BC"}},                  // a NUL is dropped
  };
  for (const auto& c : cases) {
    std::string body = c.body;
    EXPECT_THAT(HeadlineLines(body), ElementsAreArray(c.lines)) << c.body;
  }
}

TEST(HeadlineLines, NulAndLoneCrStayInTheirField) {
  const struct {
    std::string body;
    std::vector<std::string> lines;
  } cases[] = {
      {"A=1\0\nB=2\n\nC=3\n\n"s, {"A=1\x1E" "B=2", "C=3"}},          // at the end of a field
      {"\0A=1\n\nC=3\n\n"s, {"A=1", "C=3"}},                         // at the start of the body
      {"A=1\n\0\nB=2\n\n"s, {"A=1\x1E\x1E" "B=2"}},                  // a field of its own
      {"A=1\n\n\0\nB=2\n\n"s, {"A=1", "\x1E" "B=2"}},                // after a station's end
      {"A=1\n\0\n\nB=2\n\n"s, {"A=1\x1E", "B=2"}},                   // just before one
      {"A=1\n\n\0\0\0"s, {"A=1"}},                                  // only NULs after the end
      {"N=\x82\0\nS=x\n\n"s, {"N=\x1E" "S=x"}},                       // a lead byte's NUL: both go
      {"N=\x82\x82\0\nS\n\n"s, {"N=\x82\x82\x1E" "S"}},              // a NUL after a character
      {"A=x\ry\nB=2\n\nC=3\n\n", {"A=x\ry\x1E" "B=2", "C=3"}},       // a CR in a value
      {"A=x\r\nB=2\n\n", {"A=x\r\x1E" "B=2"}},                       // before a field's LF
      {"A=x\r\n\nB=2\n\n", {"A=x\r", "B=2"}},                        // before a station's end
      {"\rA=1\n\n\r\n\n", {"\rA=1", "\r"}},                           // lines of a CR
      {"A=1\n\nB=\r\0\r\n\n"s, {"A=1", "B=\r\r"}},                   // both in one field
  };
  for (const auto& c : cases) {
    std::string body = c.body;
    EXPECT_THAT(HeadlineLines(body), ElementsAreArray(c.lines)) << ::testing::PrintToString(c.body);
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

TEST(HeadlineLines, AgreeWithTheReferenceOnEveryShortBodyOfNulAndCr) {
  const char alphabet[] = {'\n', '\0', '\r', 'a', '\x82', '\x1E'};
  for (int length = 0; length <= 7; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 6;
    for (int n = 0; n < combinations; ++n) {
      std::string body;
      for (int i = 0, rest = n; i < length; ++i, rest /= 6) body += alphabet[rest % 6];
      std::string text = body;
      ASSERT_THAT(HeadlineLines(text), ElementsAreArray(ReferenceLines(body)))
          << ::testing::PrintToString(body);
    }
  }
}

}  // namespace
}  // namespace tavimo
