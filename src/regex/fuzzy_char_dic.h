// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionaries of the pattern preprocessor and the built-in fuzzy character dictionary,
// which folds full/half width, case, kana kinds and numeral forms together.
// Tested by tests/regex/fuzzy_char_dic_test.cpp.
#pragma once

#include <string>
#include <vector>

namespace tavimo {

// Groups of CP932 elements; an element may be several characters long, or empty.
using TREDictionary = std::vector<std::vector<std::string>>;

// 145 groups, built on first use (thread-safe) and never changed afterwards.
const TREDictionary& DefaultFuzzyCharDic();

}  // namespace tavimo
