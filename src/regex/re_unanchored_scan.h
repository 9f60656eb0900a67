// SPDX-License-Identifier: GPL-3.0-or-later
// Passes over a whole text with the unanchored companions of an automaton: whether a match
// can begin anywhere, and where the leftmost one begins. What keeps a search linear.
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

// `reversed` is TRE_DFA::Reversed() of a pattern without anchors: the smallest character
// position of `text` where a match begins, read from the end back to the start; `none`
// when there is no match or once `cancel` holds. `read` := the bytes it read.
std::size_t LeftmostMatchStart(const TRE_DFA& reversed, std::string_view text,
                               const std::atomic<bool>* cancel, std::size_t none,
                               std::size_t& read);

}  // namespace tavimo
