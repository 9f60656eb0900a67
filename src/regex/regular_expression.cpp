// SPDX-License-Identifier: GPL-3.0-or-later
// Assignment with the pattern cache, and compilation of a preprocessed pattern.
// Tested by tests/regex/awk_str_test.cpp.
#include "regex/regular_expression.h"

#include <functional>

#include "regex/re_nfa.h"
#include "regex/re_parser.h"

namespace tavimo {

namespace {

std::size_t KeyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

TRegularExpression::TRegularExpression() {
  cache_.reserve(kCacheCapacity);
  cache_.push_back(Entry{std::string(), KeyHash({}), nullptr});
  current_index_ = 0;
  CompilePattern({});
}

TRegularExpression::~TRegularExpression() = default;

void TRegularExpression::AssignRegExp(std::string_view value) {
  // With both options off the preprocessor's output is the value itself, so it is skipped.
  const bool expand = pre_processor_.UseFuzzyCharDic() || pre_processor_.UseSynonymDic();
  // Rule matching assigns the same pattern over and over. Unexpanded, the current entry's
  // key is the current text (a flag change assigns the current text again), so a value
  // equal to that key changes nothing.
  if (!expand && cache_[static_cast<std::size_t>(current_index_)].key == value) return;
  if (expand) {
    pre_processor_.SetSource(value);
    pre_processor_.Run();  // an error here leaves everything as it was
  }
  const std::string_view key = expand ? std::string_view(pre_processor_.Output()) : value;
  try {
    // Keys are unique in the cache, so looking at the current entry first finds the same
    // entry a search from 0 would; rule matching assigns the same pattern over and over.
    int found = cache_[static_cast<std::size_t>(current_index_)].key == key ? current_index_ : -1;
    const std::size_t hash = found >= 0 ? 0 : KeyHash(key);
    for (int i = 0; found < 0 && i < static_cast<int>(cache_.size()); ++i) {
      const Entry& entry = cache_[static_cast<std::size_t>(i)];
      if (entry.hash == hash && entry.key == key) found = i;
    }
    if (found >= 0) {
      current_index_ = found;
    } else {
      if (static_cast<int>(cache_.size()) >= kCacheCapacity) cache_.pop_back();
      cache_.insert(cache_.begin() + 1, Entry{std::string(key), hash, nullptr});
      current_index_ = 1;
      CompilePattern(key);
    }
    if (reg_exp_text_ != value) reg_exp_text_.assign(value);
  } catch (...) {
    current_index_ = 0;
    reg_exp_text_.clear();
    throw;
  }
}

void TRegularExpression::CompilePattern(std::string_view text) {
  try {
    TREParser parser(text);
    parser.Run();
    TRE_NFA nfa(parser, LineStartCode(), LineEndCode());
    nfa.Build();
    auto dfa = std::make_unique<TRE_DFA>(nfa, state_budget_);
    dfa->Build();
    cache_[static_cast<std::size_t>(current_index_)].dfa = std::move(dfa);
    ++compile_count_;
  } catch (...) {
    if (current_index_ > 0) cache_.erase(cache_.begin() + current_index_);
    current_index_ = 0;
    throw;
  }
}

void TRegularExpression::SetUseFuzzyCharDic(bool on) {
  pre_processor_.SetUseFuzzyCharDic(on);
  AssignRegExp(std::string(reg_exp_text_));
}

void TRegularExpression::SetUseSynonymDic(bool on) {
  pre_processor_.SetUseSynonymDic(on);
  AssignRegExp(std::string(reg_exp_text_));
}

}  // namespace tavimo
