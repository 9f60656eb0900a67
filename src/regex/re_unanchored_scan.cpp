// SPDX-License-Identifier: GPL-3.0-or-later
// The unanchored passes: forwards a character at a time from the start of the text, and
// backwards from its end, which needs the character boundaries found from behind.
// Tested by tests/regex/re_unanchored_scan_test.cpp and re_exhaustive_test.cpp.
#include "regex/re_unanchored_scan.h"

#include "text/cp932.h"

namespace tavimo {

namespace {

// Characters between two looks at the cancel.
constexpr int kCancelInterval = 4096;

// The companion is built on demand: a step may empty its cache, which keeps only the start
// state and its line-start target, so only the state just returned is held.
template <bool kAnchors>
bool Scan(const TRE_DFA& dfa, std::string_view text, unsigned char separator,
          const std::atomic<bool>* cancel, std::size_t& read) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const bool line_start = kAnchors && dfa.HasLineStart();
  const bool line_end = kAnchors && dfa.HasLineEnd();
  TRE_DFA::State state = dfa.Start();
  if (line_start) state = dfa.LazyStep(state, dfa.LineStartColumn());
  std::size_t cursor = 0;  // a local, so that the loop keeps it in a register
  int countdown = kCancelInterval;
  bool found = false;
  for (;;) {
    if (dfa.LazyAccepting(state)) {
      found = true;
      break;
    }
    if (cursor >= size) {
      found = line_end && dfa.LazyStep(state, dfa.LineEndColumn()) != 0;
      break;
    }
    const unsigned char byte = bytes[cursor];
    // A step into the dead state builds nothing, so `state` survives a "$" that fails.
    if (line_end && byte == separator && dfa.LazyStep(state, dfa.LineEndColumn()) != 0) {
      found = true;
      break;
    }
    state = dfa.LazyStep(state, dfa.ReadClass(bytes, size, cursor));
    if (line_start && byte == '\n') state = dfa.LazyStep(state, dfa.LineStartColumn());
    if (--countdown == 0) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
      countdown = kCancelInterval;
    }
  }
  read = cursor;
  return found;
}

// Character positions from the end of a text down to its start. A position just after a
// byte that cannot be a lead byte is one, so is 0; from there the lead-byte values pair
// up. So the character before `pos` has two bytes exactly when pos - 2 holds a lead byte
// at an even distance from the start of the run of lead-byte values it lies in. Each run
// is measured once, so a walk over the whole text reads each byte at most twice.
class BackwardCharacters {
 public:
  explicit BackwardCharacters(const unsigned char* bytes) : bytes_(bytes) {}

  // Where the character that ends at the character position pos > 0 begins.
  std::size_t Before(std::size_t pos) {
    if (pos >= 2 && IsLeadByte(bytes_[pos - 2])) {
      const std::size_t lead = pos - 2;
      if (lead < run_low_ || lead > run_high_) {
        std::size_t low = lead;
        while (low > 0 && IsLeadByte(bytes_[low - 1])) --low;
        run_low_ = low;
        run_high_ = lead;
      }
      if ((lead - run_low_) % 2 == 0) return lead;
    }
    return pos - 1;
  }

 private:
  const unsigned char* bytes_;
  std::size_t run_low_ = 1;  // the run of lead-byte values met last; none yet
  std::size_t run_high_ = 0;
};

}  // namespace

std::size_t LeftmostMatchStart(const TRE_DFA& reversed, std::string_view text,
                               const std::atomic<bool>* cancel, std::size_t none,
                               std::size_t& read) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  BackwardCharacters characters(bytes);
  TRE_DFA::State state = reversed.Start();
  std::size_t leftmost = reversed.LazyAccepting(state) ? size : none;
  std::size_t pos = size;
  int countdown = kCancelInterval;
  while (pos > 0) {
    const std::size_t begin = characters.Before(pos);
    std::size_t cursor = begin;
    state = reversed.LazyStep(state, reversed.ReadClass(bytes, size, cursor));
    pos = begin;
    if (reversed.LazyAccepting(state)) leftmost = pos;
    if (--countdown == 0) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        read = size - pos;
        return none;
      }
      countdown = kCancelInterval;
    }
  }
  read = size;
  return leftmost;
}

bool MatchCanBegin(const TRE_DFA& unanchored, std::string_view text, bool anchors,
                   unsigned char separator, const std::atomic<bool>* cancel, std::size_t& read) {
  return anchors ? Scan<true>(unanchored, text, separator, cancel, read)
                 : Scan<false>(unanchored, text, separator, cancel, read);
}

}  // namespace tavimo
