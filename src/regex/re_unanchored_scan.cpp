// The unanchored pass, a character at a time from the start of the text.
// Tested by tests/regex/re_unanchored_scan_test.cpp and re_exhaustive_test.cpp.
#include "regex/re_unanchored_scan.h"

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

}  // namespace

bool MatchCanBegin(const TRE_DFA& unanchored, std::string_view text, bool anchors,
                   unsigned char separator, const std::atomic<bool>* cancel, std::size_t& read) {
  return anchors ? Scan<true>(unanchored, text, separator, cancel, read)
                 : Scan<false>(unanchored, text, separator, cancel, read);
}

}  // namespace tavimo
