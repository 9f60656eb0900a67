// SPDX-License-Identifier: GPL-3.0-or-later
// The search procedures: runs of the DFA from successive character positions, with the
// positions where no run can begin skipped by a byte search, and passes over the whole
// text once the runs grow long. Tested by tests/regex/awk_str_test.cpp,
// re_exhaustive_test.cpp and re_unanchored_scan_test.cpp.
#include "regex/match_core.h"

#include <optional>

#include "regex/re_failed_runs.h"
#include "regex/re_unanchored_scan.h"
#include "text/cp932.h"

namespace tavimo {

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Walks the candidates a byte search gives in order, the way the search procedures walk
// character positions. A byte search knows nothing of boundaries, so a hit may be the
// second byte of a character; that is settled only when a run from the hit succeeds,
// since most runs fail at once. A hit is a character position exactly when the lead-byte
// values just before it, back to the last byte that cannot be a lead byte or to the last
// known character position, are even in number (a non-lead byte always ends a character).
class Candidates {
 public:
  explicit Candidates(std::string_view text) : text_(text) {}

  bool IsCharacterPosition(std::size_t hit) {
    std::size_t k = hit;
    while (k > known_ && IsLeadByte(text_[k - 1])) --k;
    const bool position = (hit - k) % 2 == 0;
    known_ = position ? hit : hit + 1;  // after a second byte comes a character position
    return position;
  }
  // Where to search next after a hit that gave nothing.
  std::size_t After(std::size_t hit) {
    if (hit == known_ || !IsLeadByte(text_[hit - 1])) {  // surely a character position
      known_ = hit + CharLength(text_, hit);
      return known_;
    }
    return hit + 1;
  }

 private:
  std::string_view text_;
  std::size_t known_ = 0;  // a character position at or before every hit to come
};

// The steps of a complete automaton: one load each.
struct CompleteAutomaton {
  const TRE_DFA& dfa;
  TRE_DFA::State Step(TRE_DFA::State state, unsigned character_class) const {
    return dfa.Step(state, character_class);
  }
  bool Accepting(TRE_DFA::State state) const { return dfa.CompleteAccepting(state); }
  TRE_DFA::State LineStart(TRE_DFA::State state) const { return dfa.CompleteLineStart(state); }
  TRE_DFA::State LineEnd(TRE_DFA::State state) const { return dfa.CompleteLineEnd(state); }
  static int Resets() { return 0; }
};

// The steps of an automaton built on demand: a step not taken before builds its target.
struct LazyAutomaton {
  const TRE_DFA& dfa;
  TRE_DFA::State Step(TRE_DFA::State state, unsigned character_class) const {
    return dfa.LazyStep(state, character_class);
  }
  bool Accepting(TRE_DFA::State state) const { return dfa.LazyAccepting(state); }
  TRE_DFA::State LineStart(TRE_DFA::State state) const {
    return dfa.LazyStep(state, dfa.LineStartColumn());
  }
  TRE_DFA::State LineEnd(TRE_DFA::State state) const {
    return dfa.LazyStep(state, dfa.LineEndColumn());
  }
  int Resets() const { return dfa.CacheResets(); }
};

}  // namespace

// The only states held across a step are the start state and its line-start target, which
// an automaton built on demand keeps when it empties its cache.
template <typename Automaton>
bool TMatchCORE::MatchPlainIn(const Automaton& automaton, std::string_view text,
                              std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = automaton.dfa;
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  const TRE_DFA::State first = dfa.Start();

  // The longest accepted end of the run from `from`, or kNone.
  const auto run = [&](std::size_t from) {
    std::size_t last = kNone;
    std::size_t cursor = from;
    TRE_DFA::State state = first;
    for (;;) {
      if (automaton.Accepting(state)) last = cursor;
      if (cursor >= size) break;
      state = automaton.Step(state, dfa.ReadClass(bytes, size, cursor));
      if (state == 0) break;
    }
    spent_ += cursor - from;
    return last;
  };

  spent_ = 0;
  scanned_ = false;
  if (automaton.Accepting(first)) {  // an empty match at the first position at least
    start = 0;
    end = run(0);
    return true;
  }
  const TREStartSearch& search = dfa.PlainSearch();
  Candidates candidates(text);
  std::size_t from = 0;
  while (from < size) {
    if (Cancelled()) return false;
    const std::size_t hit = FindStart(bytes, size, from, search);
    if (hit >= size) return false;
    const std::size_t found = run(hit);
    if (found == kNone) {
      if (TimeToScan(size)) {
        if (!MatchLeft(dfa, text, false)) return false;
        // There is one, and the runs may take as long again to find where it begins.
        const std::size_t leftmost = LeftmostStart(dfa, text);
        if (Cancelled()) return false;
        const std::size_t longest = leftmost == kNone ? kNone : run(leftmost);
        if (longest != kNone) {
          start = leftmost;
          end = longest;
          return true;
        }
      }
      from = candidates.After(hit);
    } else if (candidates.IsCharacterPosition(hit)) {
      start = hit;
      end = found;
      return true;
    } else {
      from = hit + 1;
    }
  }
  return false;
}

template <typename Automaton, typename Runs>
std::size_t TMatchCORE::LongestFrom(const Automaton& automaton, std::string_view text,
                                    std::size_t pos, TRE_DFA::State state, Runs& runs) const {
  if (state == 0) return kNone;
  const TRE_DFA& dfa = automaton.dfa;
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  std::size_t result = kNone;
  std::size_t cursor = pos;
  std::size_t stopped_at = pos;
  TRE_DFA::State previous = state;
  bool at_end = false;
  for (;;) {
    // From here on this run goes as one that found nothing went, "$" at its stop included.
    if (runs.Reached(cursor, state, automaton.Resets())) {
      spent_ += cursor - pos;
      return result;
    }
    runs.Note(cursor, state);
    if (automaton.Accepting(state)) result = cursor;
    previous = state;
    if (cursor >= size) {
      at_end = true;
      break;
    }
    stopped_at = cursor;
    state = automaton.Step(state, dfa.ReadClass(bytes, size, cursor));
    if (state == 0) break;
  }
  spent_ += cursor - pos;
  // "$" is tried only where the automaton cannot go on: at the end of the text or before
  // the separator that stopped it (a one-byte character, so it starts at cursor - 1).
  // A step into the dead state keeps every state, so `previous` is still valid here.
  if ((at_end || IsLineSeparator(bytes[stopped_at])) && automaton.LineEnd(previous) != 0) {
    result = at_end ? cursor : stopped_at;
  }
  return result;
}

template <typename Automaton, typename Runs>
std::size_t TMatchCORE::LongestAtLineStart(const Automaton& automaton, std::string_view text,
                                           std::size_t pos, TRE_DFA::State state,
                                           Runs& runs) const {
  if (!automaton.dfa.HasLineStart()) return LongestFrom(automaton, text, pos, state, runs);
  const std::size_t anchored = LongestFrom(automaton, text, pos, automaton.LineStart(state), runs);
  if (anchored == kNone) return kNone;
  const std::size_t plain = LongestFrom(automaton, text, pos, state, runs);
  return plain != kNone && plain >= anchored ? plain : anchored;
}

template <typename Automaton>
bool TMatchCORE::MatchAnchoredIn(const Automaton& automaton, std::string_view text,
                                 std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = automaton.dfa;
  const unsigned char* bytes = Bytes(text);
  const std::size_t size = text.size();
  const TRE_DFA::State first = dfa.Start();

  // The start of the text is a line start.
  spent_ = 0;
  scanned_ = false;
  TRENoFailedRuns none;
  std::size_t found = LongestAtLineStart(automaton, text, 0, first, none);
  if (found != kNone) {
    start = 0;
    end = found;
    return true;
  }

  // ScanAnchored. A run can begin only where a plain one can, at an LF (a line starts
  // after it) or at a separator where "$" holds at once; unless the start state accepts,
  // the other positions are skipped.
  const TREStartSearch& search = dfa.AnchoredSearch(line_separator_ == mcls_CRLF ? 0 : 1);
  const bool skip = !automaton.Accepting(first);
  Candidates candidates(text);
  // Once the runs have read the text's bytes and the pass says a match may be left, they
  // note where they went, so that the later ones stop where an earlier one failed.
  std::optional<TREFailedRuns> failed;
  std::size_t found_start = 0;
  const auto attempt = [&](std::size_t hit, auto& runs) {
    found_start = hit;
    std::size_t longest = LongestFrom(automaton, text, hit, first, runs);
    if (longest == kNone && bytes[hit] == '\n' && dfa.HasLineStart()) {
      found_start = hit + 1;
      longest = LongestAtLineStart(automaton, text, hit + 1, first, runs);
    }
    return longest;
  };
  std::size_t from = 0;
  while (from < size) {
    if (Cancelled()) return false;
    const std::size_t hit = skip ? FindStart(bytes, size, from, search) : from;
    if (hit >= size) break;
    if (failed) {
      failed->BeginRun();
      found = attempt(hit, *failed);
      failed->EndRun(found == kNone);
    } else {
      found = attempt(hit, none);
    }
    if (found == kNone) {
      if (TimeToScan(size)) {
        if (!MatchLeft(dfa, text, true)) return false;
        failed.emplace(size, automaton.Resets());
      }
      from = candidates.After(hit);
    } else if (candidates.IsCharacterPosition(hit)) {
      start = found_start;
      end = found;
      return true;
    } else {
      from = hit + 1;
    }
  }
  if (dfa.HasLineEnd() && automaton.LineEnd(first) != 0) {
    start = end = size;
    return true;
  }
  return false;
}

bool TMatchCORE::MatchLeft(const TRE_DFA& dfa, std::string_view text, bool anchors) const {
  scanned_ = true;
  // Between runs the only states held are the pinned ones, which the companion's charges to
  // a shared budget leave in place.
  const TRE_DFA* unanchored = dfa.Unanchored();
  if (unanchored == nullptr) return true;
  const unsigned char separator = line_separator_ == mcls_CRLF ? '\r' : '\n';
  std::size_t read = 0;
  const bool can = MatchCanBegin(*unanchored, text, anchors, separator, cancel_, read);
  spent_ += read;
  return can;
}

std::size_t TMatchCORE::LeftmostStart(const TRE_DFA& dfa, std::string_view text) const {
  const TRE_DFA* reversed = dfa.Reversed();
  if (reversed == nullptr) return kNone;
  std::size_t read = 0;
  const std::size_t leftmost = LeftmostMatchStart(*reversed, text, cancel_, kNone, read);
  spent_ += read;
  return leftmost;
}

bool TMatchCORE::MatchPlain(std::string_view text, std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = CurrentDFA();
  return dfa.Complete() ? MatchPlainIn(CompleteAutomaton{dfa}, text, start, end)
                        : MatchPlainIn(LazyAutomaton{dfa}, text, start, end);
}

bool TMatchCORE::MatchAnchored(std::string_view text, std::size_t& start, std::size_t& end) const {
  const TRE_DFA& dfa = CurrentDFA();
  return dfa.Complete() ? MatchAnchoredIn(CompleteAutomaton{dfa}, text, start, end)
                        : MatchAnchoredIn(LazyAutomaton{dfa}, text, start, end);
}

}  // namespace tavimo
