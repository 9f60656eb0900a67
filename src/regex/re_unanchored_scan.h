// One pass over a text with an unanchored automaton: whether a match can begin anywhere.
// What lets a search that finds no match stay linear in the text.
// Tested by tests/regex/re_unanchored_scan_test.cpp and re_exhaustive_test.cpp.
#pragma once

#include <atomic>
#include <string_view>

#include "regex/re_dfa.h"

namespace tavimo {

// `unanchored` is TRE_DFA::Unanchored() of the pattern. With `anchors` off, whether a run
// from some character position of `text` (no NUL inside) accepts: exactly what the plain
// search looks for. With `anchors` on, "^" also holds at the start and after every LF, and
// "$" at the end and before every `separator`: more than the anchored search accepts
// (which tries "$" only where a run stops), so false still means no match there.
// False as well once `cancel` (may be nullptr) holds. `read` := the bytes it read.
bool MatchCanBegin(const TRE_DFA& unanchored, std::string_view text, bool anchors,
                   unsigned char separator, const std::atomic<bool>* cancel, std::size_t& read);

}  // namespace tavimo
