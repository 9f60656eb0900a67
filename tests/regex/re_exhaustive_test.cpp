// SPDX-License-Identifier: GPL-3.0-or-later
// The fast search against a reference matcher written straight from the procedures it
// must agree with (an NFA simulated by state sets, one code at a time, over a NUL-ended
// text), over a small alphabet tried exhaustively. The alphabet holds 0x83 and 0x5C, so
// "ソ" and a backslash, a lead byte alone at the end and the line separators all meet.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "regex/awk_str.h"
#include "regex/re_parser.h"
#include "regex_test_util.h"
#include "text/cp932.h"

namespace tavimo {
namespace {

class ReferenceMatcher {
 public:
  ReferenceMatcher(const std::string& pattern, TMatchCORE_LineSeparator separator)
      : parser_(pattern), separator_(separator) {
    parser_.Run();
    start_ = NewState();
    final_ = NewState();
    Generate(parser_.Tree().Root(), start_, final_);
  }

  // 1-based start and length as Match reports them; {0, 0} for no match.
  std::pair<int, int> Match(const std::string& text) const {
    text_ = text;  // ends at its NUL, c_str() provides it
    Set first = Closure({start_});
    long s = -1, e = -1;
    if (has_line_start_ || has_line_end_) {
      MatchAnchored(first, s, e);
    } else {
      MatchPlain(first, s, e);
    }
    if (s < 0) return {0, 0};
    return {static_cast<int>(s) + 1, static_cast<int>(e - s)};
  }

 private:
  using Set = std::set<int>;
  struct Edge { unsigned lo, hi; int target; };
  static constexpr unsigned kEmpty = 0xFFFF, kLineStart = 0xFFFD, kLineEnd = 0xFFFE;

  int NewState() {
    edges_.emplace_back();
    return static_cast<int>(edges_.size()) - 1;
  }
  void Add(int from, int to, unsigned lo, unsigned hi) { edges_[from].push_back({lo, hi, to}); }

  void Generate(const TRENode* node, int entry, int exit) {
    switch (node->kind) {
      case nk_CharRange: Add(entry, exit, node->lo, node->hi); break;
      case nk_LineStart:
        if (entry == start_) {
          has_line_start_ = true;
          Add(entry, exit, kLineStart, kLineStart);
        } else {
          Add(entry, exit, node->lo, node->hi);
        }
        break;
      case nk_LineEnd:
        if (exit == final_) {
          has_line_end_ = true;
          Add(entry, exit, kLineEnd, kLineEnd);
        } else {
          Add(entry, exit, node->lo, node->hi);
        }
        break;
      case nk_Concat: {
        const int mid = NewState();
        Generate(node->left, entry, mid);
        Generate(node->right, mid, exit);
        break;
      }
      case nk_Union:
        Generate(node->left, entry, exit);
        Generate(node->right, entry, exit);
        break;
      case nk_Star: {
        const int s1 = NewState(), s2 = NewState();
        Add(entry, s1, kEmpty, kEmpty);
        Generate(node->left, s1, s2);
        Add(s2, s1, kEmpty, kEmpty);
        Add(s1, exit, kEmpty, kEmpty);
        break;
      }
      case nk_Empty: Add(entry, exit, kEmpty, kEmpty); break;
    }
  }

  Set Closure(Set set) const {
    std::vector<int> work(set.begin(), set.end());
    while (!work.empty()) {
      const int k = work.back();
      work.pop_back();
      for (const Edge& edge : edges_[k]) {
        if (edge.lo == kEmpty && set.insert(edge.target).second) work.push_back(edge.target);
      }
    }
    return set;
  }
  Set Next(const Set& set, unsigned code) const {
    Set out;
    for (int k : set) {
      for (const Edge& edge : edges_[k]) {
        if (edge.lo != kEmpty && edge.lo <= code && code <= edge.hi) out.insert(edge.target);
      }
    }
    return Closure(out);
  }
  bool Accepting(const Set& set) const { return set.count(final_) > 0; }

  // At a NUL: 0, cursor stays. A lead byte before the NUL counts as a one-byte character.
  unsigned ReadTextChar(long& cursor) const {
    const auto byte = static_cast<unsigned char>(text_.c_str()[cursor]);
    if (byte == 0) return 0;
    const auto next = static_cast<unsigned char>(text_.c_str()[cursor + 1]);
    if (IsLeadByte(byte) && next != 0) {
      cursor += 2;
      return byte * 256u + next;
    }
    cursor += 1;
    return byte;
  }
  long Advance(long pos) const {
    long cursor = pos;
    ReadTextChar(cursor);
    return cursor;
  }
  bool IsSeparator(unsigned code) const { return code == (separator_ == mcls_CRLF ? 13u : 10u); }
  char At(long pos) const { return text_.c_str()[pos]; }

  void MatchPlain(const Set& first, long& start, long& end) const {
    if (text_.empty()) {
      if (Accepting(first)) start = end = 0;
      return;
    }
    for (long pos = 0; At(pos) != 0; pos = Advance(pos)) {
      Set state = first;
      long cursor = pos;
      while (!state.empty()) {
        if (Accepting(state)) {
          start = pos;
          end = cursor;
        }
        state = Next(state, ReadTextChar(cursor));
      }
      if (start >= 0) return;
    }
  }

  long LongestFrom(long pos, const Set& from) const {
    if (from.empty()) return -1;
    long result = -1, cursor = pos;
    Set state = from, previous;
    unsigned code = 0;
    while (!state.empty()) {
      if (Accepting(state)) result = cursor;
      previous = state;
      code = ReadTextChar(cursor);
      state = Next(previous, code);
    }
    if ((IsSeparator(code) || code == 0) && !Next(previous, kLineEnd).empty()) {
      result = code == 0 ? cursor : cursor - 1;
    }
    return result;
  }
  long LongestAtLineStart(long pos, const Set& from) const {
    if (!has_line_start_) return LongestFrom(pos, from);
    const long p = LongestFrom(pos, Next(from, kLineStart));
    if (p < 0) return -1;
    const long q = LongestFrom(pos, from);
    return q >= 0 && q >= p ? q : p;
  }
  void MatchAnchored(const Set& first, long& start, long& end) const {
    const long found = LongestAtLineStart(0, first);
    if (found >= 0) {
      start = 0;
      end = found;
      return;
    }
    long pos = 0;
    for (; At(pos) != 0; pos = Advance(pos)) {
      const long r = LongestFrom(pos, first);
      if (r >= 0) {
        start = pos;
        end = r;
        return;
      }
      if (At(pos) == '\n' && has_line_start_) {
        const long s = LongestAtLineStart(pos + 1, first);
        if (s >= 0) {
          start = pos + 1;
          end = s;
          return;
        }
      }
    }
    if (has_line_end_ && !Next(first, kLineEnd).empty()) start = end = pos;
  }

  TREParser parser_;
  TMatchCORE_LineSeparator separator_;
  std::vector<std::vector<Edge>> edges_;
  int start_ = 0, final_ = 0;
  bool has_line_start_ = false, has_line_end_ = false;
  mutable std::string text_;
};

std::vector<std::string> AllTexts(int max_length) {
  const std::string alphabet[] = {"a", "b", "\n", "\r", "\x83", "\\"};
  std::vector<std::string> texts{""};
  std::vector<std::string> last{""};
  for (int length = 1; length <= max_length; ++length) {
    std::vector<std::string> next;
    for (const auto& prefix : last) {
      for (const auto& symbol : alphabet) next.push_back(prefix + symbol);
    }
    texts.insert(texts.end(), next.begin(), next.end());
    last = std::move(next);
  }
  return texts;
}

class PatternGenerator {
 public:
  explicit PatternGenerator(unsigned seed) : random_(seed) {}
  std::string RegExp(int depth) {
    std::string out = Term(depth);
    while (Chance(depth > 0 ? 25 : 5)) out += "|" + Term(depth);
    return out;
  }

 private:
  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  std::string Term(int depth) {
    std::string out;
    const int factors = std::uniform_int_distribution<int>(0, 3)(random_);
    for (int i = 0; i < factors; ++i) out += Factor(depth);
    return out;
  }
  std::string Factor(int depth) {
    static const char* const atoms[] = {"a", "b", "\\\\", "\x83\\", ".", "[ab]", "[^a]", "\\n",
                                        "\\r", "^", "$", "\\x83", "[\\\\-\\x83]", "[^\\n]", "()"};
    std::string out = depth > 0 && Chance(30)
                          ? "(" + RegExp(depth - 1) + ")"
                          : atoms[std::uniform_int_distribution<std::size_t>(0, std::size(atoms) - 1)(random_)];
    const int op = std::uniform_int_distribution<int>(0, 9)(random_);
    if (op == 0) out += '*';
    if (op == 1) out += '+';
    if (op == 2) out += '?';
    return out;
  }
  std::mt19937 random_;
};

void CompareAll(const std::vector<std::string>& patterns, const std::vector<std::string>& texts,
                int& failures) {
  TAWKStr matcher;
  for (const auto& pattern : patterns) {
    for (const TMatchCORE_LineSeparator separator : {mcls_CRLF, mcls_LF}) {
      const ReferenceMatcher reference(pattern, separator);
      matcher.SetRegExp(pattern);
      matcher.SetLineSeparator(separator);
      for (const auto& text : texts) {
        int start = -1, length = -1;
        matcher.Match(text, start, length);
        const auto expected = reference.Match(text);
        if (expected != std::make_pair(start, length) && ++failures <= 20) {
          ADD_FAILURE() << "pattern [" << test::Escape(pattern) << "] separator " << int{separator}
                        << " text [" << test::Escape(text) << "]: got " << start << "," << length
                        << " expected " << expected.first << "," << expected.second;
        }
      }
    }
  }
}

TEST(ReExhaustive, ChosenPatternsOnEveryShortText) {
  const std::vector<std::string> patterns = {
      "", "a", "\\\\", "\x83\\", "\\x83", ".", "..", "[^a]", "a*", "b+", "(a|b)*", "a|ab",
      "^", "$", "^$", "^a", "a$", "^a*$", "a$|ab", "^a|b", "b|^a", "(^a|b$)+", "x^", "a?^b",
      "a^*", "$*", "(a|\\n)*$", "^(\\r|\\n)", "[\\\\-\\x83]+", "\\x83?\\\\", "\\r$", "\\n^a",
      "(^|a)b", "(a|$)", "()", "|", "^|a", "(^)*a", "a($)", "(a$)?",
  };
  int failures = 0;
  CompareAll(patterns, AllTexts(5), failures);
  EXPECT_EQ(failures, 0);
}

TEST(ReExhaustive, GeneratedPatternsOnEveryShortText) {
  PatternGenerator generator(20260101);
  std::vector<std::string> patterns;
  for (int i = 0; i < 400; ++i) patterns.push_back(generator.RegExp(2));
  int failures = 0;
  CompareAll(patterns, AllTexts(4), failures);
  EXPECT_EQ(failures, 0);
}

// That a test of automata built on demand tests them: none of its patterns fits the
// bounds of a complete automaton.
void ExpectBuiltOnDemand(const std::vector<std::string>& patterns) {
  struct Inspected : TAWKStr {
    using TRegularExpression::CurrentDFA;
  };
  for (const auto& pattern : patterns) {
    Inspected matcher;
    matcher.SetRegExp(pattern);
    EXPECT_FALSE(matcher.CurrentDFA().Complete()) << test::Escape(pattern);
  }
}

// Patterns whose automaton is too large to build completely, so its states are built as
// the texts reach them; each is checked to be one, then compared like the others.
TEST(ReExhaustive, PatternsBuiltOnDemandOnEveryShortText) {
  const std::vector<std::string> patterns = {
      ".*a.....", "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)", "^.*a.....$", ".*\x83\\.....",
      ".*\\x83.....", "(.*a.....|b)*\\\\", "(^a|b).*a.....", "(a|b|\\n)*a.....$",
      ".*[\\\\-\\x83].....(a|$)", "(a|b|\\r)*a.....\\r$", "(.*a.....|\\r)*$", "^(.*a.....)+",
      ".*a.....\\n^",
  };
  ExpectBuiltOnDemand(patterns);
  int failures = 0;
  CompareAll(patterns, AllTexts(5), failures);
  EXPECT_EQ(failures, 0);
}

// The generated patterns again, each beside an alternative that no text of the alphabet can
// match (it needs a "c") but whose automaton explodes, so that the whole automaton is built
// on demand; the results must be those of the pattern alone.
TEST(ReExhaustive, GeneratedPatternsBuiltOnDemandOnEveryShortText) {
  PatternGenerator generator(20260101);
  std::vector<std::string> patterns;
  for (int i = 0; i < 400; ++i) {
    patterns.push_back("(" + generator.RegExp(2) + ")|(c|d)*c(c|d)(c|d)(c|d)(c|d)(c|d)");
  }
  ExpectBuiltOnDemand(patterns);
  int failures = 0;
  CompareAll(patterns, AllTexts(4), failures);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace tavimo
