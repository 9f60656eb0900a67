// SPDX-License-Identifier: GPL-3.0-or-later
// TREPreProcessor: rewrites a pattern before it is compiled, replacing literal characters
// that belong to a dictionary group by an alternation of the whole group.
// Tested by tests/regex/re_preprocessor_test.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "regex/fuzzy_char_dic.h"
#include "regex/re_char.h"
#include "regex/re_scanner.h"

namespace tavimo {

// Each metacharacter ^ ( | ) + * ? . [ ] $ \ behind a backslash; every other character as
// it is. A lead byte at the very end raises ERegExpParser, as the scanner would.
std::string QuoteMeta(std::string_view s);

class TREPreProcessor {
 public:
  explicit TREPreProcessor(std::string_view text = {});

  void SetSource(std::string_view text);
  // Output() := the source, rewritten by the synonym pass and then the fuzzy pass when their
  // flags are set. With both flags off this is a plain copy and cannot fail; otherwise a bad
  // pattern raises ERegExpParser. Every Run starts again from the source.
  void Run();
  const std::string& Output() const { return output_; }

  // Consulted in order; the dictionaries belong to the caller and must outlive every Run.
  std::vector<const TREDictionary*>& SynonymDics() { return synonym_dics_; }
  std::vector<const TREDictionary*>& FuzzyCharDics() { return fuzzy_char_dics_; }

  bool UseFuzzyCharDic() const { return use_fuzzy_char_dic_; }
  void SetUseFuzzyCharDic(bool on) { use_fuzzy_char_dic_ = on; }
  bool UseSynonymDic() const { return use_synonym_dic_; }
  void SetUseSynonymDic(bool on) { use_synonym_dic_ = on; }

 private:
  struct TokenRecord {
    TREToken kind;
    TREChar code;
    TREChar range_end;
    int start;  // 1-based byte positions in the scanned text: first byte, byte after
    int end;
  };

  void Tokenize();
  // One pass over the output with the given dictionaries; the result replaces the output.
  void Expand(const std::vector<const TREDictionary*>& dictionaries);
  // Index of the record after the run that the first matching element covers, or -1.
  int Lookup(const std::vector<const TREDictionary*>& dictionaries, int i, int j);
  int TryDictionary(const TREDictionary& dictionary, int i, int j);
  int MatchElement(std::string_view element, int i, int j) const;
  void AppendSource(std::string& out, const TokenRecord& record) const;

  std::string source_;
  TREScanner scanner_;
  std::string output_;
  std::vector<const TREDictionary*> synonym_dics_;
  std::vector<const TREDictionary*> fuzzy_char_dics_;
  std::vector<TokenRecord> tokens_;
  std::string replacement_;  // the alternation of the last group found
  bool use_fuzzy_char_dic_ = false;
  bool use_synonym_dic_ = false;
};

}  // namespace tavimo
