// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher component: picks the search procedure on assignment and reports positions.
// Tested by tests/regex/awk_str_test.cpp.
#include "regex/awk_str.h"

#include <cstring>

#include "regex/fuzzy_char_dic.h"

namespace tavimo {

TAWKStr::TAWKStr() { PreProcessor().FuzzyCharDics().push_back(&DefaultFuzzyCharDic()); }

void TAWKStr::AssignRegExp(std::string_view value) {
  TMatchCORE::AssignRegExp(value);
  const TRE_DFA& dfa = CurrentDFA();
  match_proc_ = dfa.HasLineStart() || dfa.HasLineEnd() ? &TMatchCORE::MatchAnchored
                                                       : &TMatchCORE::MatchPlain;
}

int TAWKStr::Match(std::string_view text, int& start, int& length,
                   const std::atomic<bool>* cancel) const {
  SetMatchCancel(cancel);
  const int found = Match(text, start, length);
  SetMatchCancel(nullptr);
  return found;
}

int TAWKStr::Match(std::string_view text, int& start, int& length) const {
  const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
  if (nul != nullptr) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  }
  std::size_t from = 0;
  std::size_t to = 0;
  if (!(this->*match_proc_)(text, from, to)) {
    start = length = 0;
    return 0;
  }
  start = static_cast<int>(from) + 1;
  length = static_cast<int>(to - from);
  return start;
}

}  // namespace tavimo
