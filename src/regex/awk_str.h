// SPDX-License-Identifier: GPL-3.0-or-later
// TAWKStr: the matcher component the event rules use: the properties and Match, which
// reports the leftmost-longest match as 1-based byte positions.
// Tested by tests/regex/awk_str_test.cpp.
#pragma once

#include <string_view>

#include "regex/match_core.h"

namespace tavimo {

class TAWKStr : public TMatchCORE {
 public:
  TAWKStr();

  // Searches `text` up to its first NUL. A match gives start (1-based byte index) and
  // length in bytes and returns start; no match gives 0, 0 and returns 0. An empty match
  // has start >= 1 and length 0.
  int Match(std::string_view text, int& start, int& length) const;
  // The same, given up as no match once `cancel` holds (see SetMatchCancel).
  int Match(std::string_view text, int& start, int& length, const std::atomic<bool>* cancel) const;

 protected:
  void AssignRegExp(std::string_view value) override;

 private:
  using MatchProcedure = bool (TMatchCORE::*)(std::string_view, std::size_t&, std::size_t&) const;
  MatchProcedure match_proc_ = &TMatchCORE::MatchPlain;
};

}  // namespace tavimo
