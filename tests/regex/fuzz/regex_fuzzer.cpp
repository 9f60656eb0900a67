// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the matcher: random bytes as a pattern, assigned with and without
// the fuzzy character dictionary, then matched against random bytes; for patterns without
// anchors, the result, and what the unanchored passes find on their own, are checked
// against a run of the automaton from every character position. Run by tools/fuzz under
// AddressSanitizer and UndefinedBehaviorSanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "regex/awk_str.h"
#include "regex/re_unanchored_scan.h"
#include "text/cp932.h"
#include "../matcher_with_automaton.h"

namespace {

using tavimo::test::MatcherWithAutomaton;

// The leftmost match, longest at its start, by a run from each character position in turn
// (the search's passes must give what this gives): 1-based start and length, or 0, 0.
std::pair<int, int> RunsFromEveryPosition(const tavimo::TRE_DFA& dfa, std::string_view text) {
  for (std::size_t from = 0; from < text.size() || from == 0;
       from += tavimo::CharLength(text, from)) {
    std::size_t last = text.size() + 1;
    std::size_t cursor = from;
    tavimo::TRE_DFA::State state = dfa.Start();
    for (;;) {
      if (dfa.Accepting(state)) last = cursor;
      if (cursor >= text.size()) break;
      const std::size_t length = tavimo::CharLength(text, cursor);
      const auto lead = static_cast<unsigned char>(text[cursor]);
      const auto code = static_cast<tavimo::TREChar>(
          length == 2 ? lead << 8 | static_cast<unsigned char>(text[cursor + 1]) : lead);
      cursor += length;
      state = dfa.NextState(state, code);
      if (state == 0) break;
    }
    if (last <= text.size()) return {static_cast<int>(from) + 1, static_cast<int>(last - from)};
    if (text.empty()) break;
  }
  return {0, 0};
}

// A result must lie inside the text as Match sees it (up to its first NUL).
void CheckResult(std::string_view text, int result, int start, int length) {
  const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
  const int size = nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - text.data())
                                  : static_cast<int>(text.size());
  const bool valid = result == 0 ? start == 0 && length == 0
                                 : result == start && start >= 1 && length >= 0 &&
                                       start - 1 + length <= size;
  if (!valid) std::abort();
}

void Exercise(MatcherWithAutomaton& matcher, std::string_view pattern, std::string_view text) {
  try {
    matcher.SetRegExp(pattern);
  } catch (const tavimo::ERegExpParser&) {
    // A bad pattern leaves the empty one current, which still has to match.
  }
  int start = -1;
  int length = -1;
  const int result = matcher.Match(text, start, length);
  CheckResult(text, result, start, length);
  const tavimo::TRE_DFA& dfa = matcher.CurrentDFA();
  if (!dfa.HasLineStart() && !dfa.HasLineEnd()) {
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (nul != nullptr) {
      text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    }
    const std::pair<int, int> expected = RunsFromEveryPosition(dfa, text);
    if (expected != std::make_pair(start, length)) std::abort();
    // The passes by themselves, whether or not the search needed them here.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t read = 0;
    const tavimo::TRE_DFA* unanchored = dfa.Unanchored();
    if (unanchored != nullptr &&
        tavimo::MatchCanBegin(*unanchored, text, false, '\r', nullptr, read) !=
            (expected.first != 0)) {
      std::abort();
    }
    const tavimo::TRE_DFA* reversed = dfa.Reversed();
    const std::size_t leftmost =
        expected.first != 0 ? static_cast<std::size_t>(expected.first - 1) : kNone;
    if (reversed != nullptr &&
        tavimo::LeftmostMatchStart(*reversed, text, nullptr, kNone, read) != leftmost) {
      std::abort();
    }
  }
}

}  // namespace

// Input: one byte of options, one byte giving the pattern's length (up to 255 bytes: every
// pattern compiles within a bounded budget, or is rejected as too complex), the pattern,
// then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept across inputs, so the cache's hits and evictions are exercised too.
  struct Matchers {
    Matchers() { fuzzy.SetUseFuzzyCharDic(true); }
    MatcherWithAutomaton plain;
    MatcherWithAutomaton fuzzy;
  };
  static Matchers matchers;
  if (size < 2) return 0;
  const auto separator = (data[0] & 1) != 0 ? tavimo::mcls_LF : tavimo::mcls_CRLF;
  const std::size_t pattern_size = std::min<std::size_t>(data[1], size - 2);
  const std::string_view pattern(reinterpret_cast<const char*>(data + 2), pattern_size);
  const std::string_view text(reinterpret_cast<const char*>(data + 2 + pattern_size),
                              size - 2 - pattern_size);
  for (MatcherWithAutomaton* matcher : {&matchers.plain, &matchers.fuzzy}) {
    matcher->SetLineSeparator(separator);
    Exercise(*matcher, pattern, text);
  }
  return 0;
}
