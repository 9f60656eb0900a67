// The search procedures: runs of the DFA from successive character positions, with the
// positions where no run can begin skipped by a first-byte test.
// Tested by tests/regex/match_core_test.cpp and re_exhaustive_test.cpp.
#include "regex/match_core.h"

#include <algorithm>

#include "text/cp932.h"

namespace tavimo {

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::size_t CharLengthAt(const unsigned char* text, std::size_t size, std::size_t i) {
  return IsLeadByte(text[i]) && i + 1 < size ? 2 : 1;
}

// The first character position at or after `pos` (itself a character position) whose first
// byte is marked, or kNone. The byte search ignores boundaries; a hit is a character
// position exactly when the lead-byte values just before it, back to the last byte that
// cannot be a lead byte or to `pos`, are even in number (a non-lead byte always ends a
// character).
template <typename Find>
std::size_t NextCandidate(const unsigned char* text, std::size_t size, std::size_t pos, Find& find) {
  while (pos < size) {
    const std::size_t hit = find(pos);
    if (hit >= size) return TMatchCORE::kNone;
    std::size_t k = hit;
    while (k > pos && IsLeadByte(text[k - 1])) --k;
    if ((hit - k) % 2 == 0) return hit;
    pos = hit + 1;  // a second byte; its character began one byte earlier
  }
  return TMatchCORE::kNone;
}

// Where a run from the start state can begin: at the literal prefix, else at one of a few
// double-byte or one-byte first characters, else at a first byte; and, for the anchored
// search, at the bytes `extra` too. Each source keeps its next hit until it is passed.
class StartFinder {
 public:
  StartFinder(const TRE_DFA& dfa, const unsigned char* text, std::size_t size,
              const TREStartBytes* extra)
      : dfa_(dfa), text_(text), size_(size), extra_(extra) {}

  std::size_t operator()(std::size_t from) {
    std::size_t hit = First(from);
    if (extra_ != nullptr) hit = std::min(hit, Cached(extra_hit_, from, [&] { return extra_->Find(text_, size_, from); }));
    return hit;
  }

 private:
  static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

  template <typename Search>
  std::size_t Cached(std::size_t& hit, std::size_t from, Search search) {
    if (hit == kUnset || hit < from) hit = search();
    return hit;
  }
  std::size_t First(std::size_t from) {
    const std::string& prefix = dfa_.LiteralPrefix();
    if (prefix.size() >= 2) {
      return Cached(first_hit_, from, [&] { return FindPrefix(text_, size_, from, prefix); });
    }
    if (dfa_.FirstPairs().count == 0) {
      return Cached(first_hit_, from, [&] { return dfa_.FirstBytes().Find(text_, size_, from); });
    }
    const std::size_t pair = Cached(
        first_hit_, from, [&] { return FindAnyPair(text_, size_, from, dfa_.FirstPairs()); });
    const std::size_t single = Cached(
        single_hit_, from, [&] { return dfa_.FirstSingles().Find(text_, size_, from); });
    return std::min(pair, single);
  }

  const TRE_DFA& dfa_;
  const unsigned char* text_;
  std::size_t size_;
  const TREStartBytes* extra_;
  std::size_t first_hit_ = kUnset;
  std::size_t single_hit_ = kUnset;
  std::size_t extra_hit_ = kUnset;
};

}  // namespace

bool TMatchCORE::MatchPlain(std::string_view text, std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = CurrentDFA();
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  const TRE_DFA::State first = dfa.Start();

  // The longest accepted end of the run from `from`, or kNone.
  const auto run = [&](std::size_t from) {
    std::size_t last = kNone;
    std::size_t cursor = from;
    TRE_DFA::State state = first;
    for (;;) {
      if (dfa.Accepting(state)) last = cursor;
      if (cursor >= size) break;
      state = dfa.Step(state, dfa.ReadClass(bytes, size, cursor));
      if (state == 0) break;
    }
    return last;
  };

  if (dfa.Accepting(first)) {  // an empty match at the first position at least
    start = 0;
    end = run(0);
    return true;
  }
  StartFinder find(dfa, bytes, size, nullptr);
  std::size_t pos = 0;
  while (pos < size) {
    pos = NextCandidate(bytes, size, pos, find);
    if (pos == kNone) return false;
    const std::size_t found = run(pos);
    if (found != kNone) {
      start = pos;
      end = found;
      return true;
    }
    pos += CharLengthAt(bytes, size, pos);
  }
  return false;
}

std::size_t TMatchCORE::LongestFrom(std::string_view text, std::size_t pos,
                                    TRE_DFA::State state) const {
  if (state == 0) return kNone;
  const TRE_DFA& dfa = CurrentDFA();
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  std::size_t result = kNone;
  std::size_t cursor = pos;
  std::size_t stopped_at = pos;
  TRE_DFA::State previous = state;
  bool at_end = false;
  for (;;) {
    if (dfa.Accepting(state)) result = cursor;
    previous = state;
    if (cursor >= size) {
      at_end = true;
      break;
    }
    stopped_at = cursor;
    state = dfa.Step(state, dfa.ReadClass(bytes, size, cursor));
    if (state == 0) break;
  }
  // "$" is tried only where the automaton cannot go on: at the end of the text or before
  // the separator that stopped it (a one-byte character, so it starts at cursor - 1).
  if ((at_end || IsLineSeparator(bytes[stopped_at])) && dfa.NextLineEnd(previous) != 0) {
    result = at_end ? cursor : stopped_at;
  }
  return result;
}

std::size_t TMatchCORE::LongestAtLineStart(std::string_view text, std::size_t pos,
                                           TRE_DFA::State state) const {
  const TRE_DFA& dfa = CurrentDFA();
  if (!dfa.HasLineStart()) return LongestFrom(text, pos, state);
  const std::size_t anchored = LongestFrom(text, pos, dfa.NextLineStart(state));
  if (anchored == kNone) return kNone;
  const std::size_t plain = LongestFrom(text, pos, state);
  return plain != kNone && plain >= anchored ? plain : anchored;
}

bool TMatchCORE::MatchAnchored(std::string_view text, std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = CurrentDFA();
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  const TRE_DFA::State first = dfa.Start();

  // The start of the text is a line start.
  std::size_t found = LongestAtLineStart(text, 0, first);
  if (found != kNone) {
    start = 0;
    end = found;
    return true;
  }

  // A run can begin only where a plain one can, at an LF (a line starts after it) or at a
  // separator where "$" holds at once; unless the start state accepts, skip the rest.
  StartFinder find(dfa, bytes, size, &dfa.AnchoredStartBytes(line_separator_ == mcls_CRLF ? 0 : 1));
  const bool skip = !dfa.Accepting(first);
  std::size_t pos = 0;
  while (pos < size) {
    if (skip) {
      pos = NextCandidate(bytes, size, pos, find);
      if (pos == kNone) break;
    }
    found = LongestFrom(text, pos, first);
    if (found != kNone) {
      start = pos;
      end = found;
      return true;
    }
    if (bytes[pos] == '\n' && dfa.HasLineStart()) {
      found = LongestAtLineStart(text, pos + 1, first);
      if (found != kNone) {
        start = pos + 1;
        end = found;
        return true;
      }
    }
    pos += CharLengthAt(bytes, size, pos);
  }
  if (dfa.HasLineEnd() && dfa.NextLineEnd(first) != 0) {
    start = end = size;
    return true;
  }
  return false;
}

}  // namespace tavimo
