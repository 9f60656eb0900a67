// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher with its current automaton in view, which the component keeps to itself:
// for the tests and the fuzzer that look at the automaton or its companions.
#pragma once

#include "regex/awk_str.h"

namespace tavimo::test {

class MatcherWithAutomaton : public TAWKStr {
 public:
  using TRegularExpression::CurrentDFA;
};

}  // namespace tavimo::test
