// SPDX-License-Identifier: GPL-3.0-or-later
// TRegularExpression: the current pattern, a cache of compiled automata keyed by the
// preprocessed text, and compilation (parser, NFA, DFA).
// Tested by tests/regex/awk_str_test.cpp.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "regex/re_char.h"
#include "regex/re_dfa.h"
#include "regex/re_preprocessor.h"

namespace tavimo {

// One instance serves one thread at a time: an assignment and the matches that rely on it
// must run as one unit for every user of the instance.
class TRegularExpression {
 public:
  static constexpr int kCacheCapacity = 30;  // entries, the permanent empty pattern included

  TRegularExpression();
  virtual ~TRegularExpression();
  TRegularExpression(const TRegularExpression&) = delete;
  TRegularExpression& operator=(const TRegularExpression&) = delete;

  // The pattern as last assigned successfully; empty after a failed assignment.
  const std::string& RegExp() const { return reg_exp_text_; }
  void SetRegExp(std::string_view value) { AssignRegExp(value); }

  bool UseFuzzyCharDic() const { return pre_processor_.UseFuzzyCharDic(); }
  // Sets the flag, then compiles the current pattern again under it (a new cache key).
  void SetUseFuzzyCharDic(bool on);
  bool UseSynonymDic() const { return pre_processor_.UseSynonymDic(); }
  void SetUseSynonymDic(bool on);

  // Patterns compiled from now on charge their automata's state caches to `budget` (which
  // must outlive this instance) beside their own bounds; nullptr for their own alone.
  void SetStateBudget(TREStateBudget* budget) { state_budget_ = budget; }

  virtual TREChar LineStartCode() const { return tavimo::LineStartCode; }
  virtual TREChar LineEndCode() const { return tavimo::LineEndCode; }

  // For tests and diagnostics: how many patterns were compiled, and the cache's keys.
  int CompileCount() const { return compile_count_; }
  int CacheCount() const { return static_cast<int>(cache_.size()); }
  const std::string& CacheKey(int index) const { return cache_[static_cast<std::size_t>(index)].key; }
  int CurrentIndex() const { return current_index_; }

 protected:
  // The writer of RegExp: preprocess, find or compile, make current. A failure raises and
  // leaves the empty pattern current (a preprocessing failure changes nothing).
  virtual void AssignRegExp(std::string_view value);
  // Compiles a preprocessed pattern into the entry at CurrentIndex.
  virtual void CompilePattern(std::string_view text);

  const TRE_DFA& CurrentDFA() const { return *cache_[static_cast<std::size_t>(current_index_)].dfa; }
  TREPreProcessor& PreProcessor() { return pre_processor_; }

 private:
  struct Entry {
    std::string key;
    std::size_t hash = 0;
    std::unique_ptr<TRE_DFA> dfa;
  };

  std::string reg_exp_text_;
  std::vector<Entry> cache_;
  int current_index_ = 0;
  TREPreProcessor pre_processor_;
  int compile_count_ = 0;
  TREStateBudget* state_budget_ = nullptr;
};

}  // namespace tavimo
