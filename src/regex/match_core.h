// SPDX-License-Identifier: GPL-3.0-or-later
// TMatchCORE: the line separator and the leftmost-longest search procedures over the
// current automaton. Tested by tests/regex/awk_str_test.cpp, re_exhaustive_test.cpp,
// re_unanchored_scan_test.cpp and (the cancel) re_state_budget_test.cpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "regex/regular_expression.h"

namespace tavimo {

enum TMatchCORE_LineSeparator : std::uint8_t {
  mcls_CRLF = 0,  // "$" holds before CR
  mcls_LF = 1,    // "$" holds before LF
};

class TMatchCORE : public TRegularExpression {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  TMatchCORE() = default;

  TMatchCORE_LineSeparator LineSeparator() const { return line_separator_; }
  void SetLineSeparator(TMatchCORE_LineSeparator separator) { line_separator_ = separator; }

  // Texts end at their first NUL, and a lead byte that is the last byte of a text is a
  // one-byte character: no read goes past the end. So a pattern character of code 0 never
  // matches (not even at the end of the text), and neither does one of the reserved codes
  // 0xFFFD to 0xFFFF: no text character has those codes.
  // Both search a text (no NUL inside) and give 0-based [start, end) of the leftmost match,
  // the longest at that start; false when there is none. Once the runs from successive
  // positions have read as many bytes as the text holds, one unanchored pass decides
  // whether any match is left, so a search that finds none stays linear in the text; the
  // plain search then finds where the leftmost begins by a pass over the reversed pattern
  // and runs from there alone, so it stays linear when it finds one too. The anchored
  // search instead notes where its runs go from then on (TREFailedRuns), and a run stops
  // where one that found nothing was in the same state. With a complete automaton and no
  // such pass they allocate nothing; otherwise they may build states (within their
  // budget), which is why an instance serves one thread at a time even when it only
  // matches.
  // MatchPlain is for automata without anchors, MatchAnchored for the others.
  bool MatchPlain(std::string_view text, std::size_t& start, std::size_t& end) const;
  bool MatchAnchored(std::string_view text, std::size_t& start, std::size_t& end) const;

  // While set, the searches look at `cancel` before each place a match may begin and give
  // up (as if there were no match) once it holds: an exploding pattern on a long text can
  // take its time for a single match. nullptr for none.
  void SetMatchCancel(const std::atomic<bool>* cancel) const { cancel_ = cancel; }

  // For tests and diagnostics: the bytes the last search read, its runs and its
  // unanchored pass together (a byte read by two runs counts twice).
  std::size_t BytesRead() const { return spent_; }

 protected:
  bool IsLineSeparator(unsigned char byte) const {
    return byte == (line_separator_ == mcls_CRLF ? '\r' : '\n');
  }

 private:
  // The procedures over either kind of automaton (complete, or built on demand).
  template <typename Automaton>
  bool MatchPlainIn(const Automaton& automaton, std::string_view text, std::size_t& start,
                    std::size_t& end) const;
  template <typename Automaton>
  bool MatchAnchoredIn(const Automaton& automaton, std::string_view text, std::size_t& start,
                       std::size_t& end) const;
  // End of the longest run from pos, "$" tried where the automaton stops; kNone if none.
  // `runs` is TREFailedRuns or TRENoFailedRuns: the run notes where it goes, and stops
  // where one that found nothing was in the same state.
  template <typename Automaton, typename Runs>
  std::size_t LongestFrom(const Automaton& automaton, std::string_view text, std::size_t pos,
                          TRE_DFA::State state, Runs& runs) const;
  template <typename Automaton, typename Runs>
  std::size_t LongestAtLineStart(const Automaton& automaton, std::string_view text,
                                 std::size_t pos, TRE_DFA::State state, Runs& runs) const;

  // After a run that found nothing: whether the runs so far have read the text's bytes,
  // so that the unanchored pass is asked (once per search).
  bool TimeToScan(std::size_t size) const { return !scanned_ && spent_ >= size; }
  // The pass: false when no match is left (or once cancelled); true when one may be left,
  // or when the pass cannot be made.
  bool MatchLeft(const TRE_DFA& dfa, std::string_view text, bool anchors) const;
  // For the plain search with a match left: where the leftmost begins, by the reversed
  // pass; kNone when that cannot be made (or once cancelled).
  std::size_t LeftmostStart(const TRE_DFA& dfa, std::string_view text) const;

  bool Cancelled() const {
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
  }

  TMatchCORE_LineSeparator line_separator_ = mcls_CRLF;
  mutable const std::atomic<bool>* cancel_ = nullptr;
  // Of the search in progress (or the last): bytes read by its runs and its pass, and
  // whether it asked the pass.
  mutable std::size_t spent_ = 0;
  mutable bool scanned_ = false;
};

}  // namespace tavimo
