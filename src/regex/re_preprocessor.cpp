// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern preprocessor: tokenizes with the scanner, then rewrites runs of literal
// characters through the synonym and fuzzy character dictionaries.
// Tested by tests/regex/re_preprocessor_test.cpp.
#include "regex/re_preprocessor.h"

namespace tavimo {

namespace {

constexpr int kNoMatch = -1;

bool IsMeta(TREChar ch) {
  switch (ch) {
    case '^': case '(': case '|': case ')': case '+': case '*':
    case '?': case '.': case '[': case ']': case '$': case '\\':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string QuoteMeta(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  int p = 1;
  while (const TREChar ch = ReadChar(s, p)) {
    if (IsMeta(ch)) out += '\\';
    out += CodeToStr(ch);
  }
  return out;
}

TREPreProcessor::TREPreProcessor(std::string_view text) : source_(text) {}

// The scanner is given the text only when a pass tokenizes it, so the common path with both
// flags off is one copy here and one in Run.
void TREPreProcessor::SetSource(std::string_view text) { source_.assign(text); }

void TREPreProcessor::Run() {
  output_ = source_;
  // Each pass reads the output of the one before, so synonyms come first and the fuzzy
  // pass sees their alternations.
  if (use_synonym_dic_) Expand(synonym_dics_);
  if (use_fuzzy_char_dic_) Expand(fuzzy_char_dics_);
}

void TREPreProcessor::Tokenize() {
  tokens_.clear();
  int start = scanner_.Position();
  while (scanner_.GetToken() != tk_End) {
    tokens_.push_back(TokenRecord{scanner_.Token(), scanner_.Code(), scanner_.RangeEnd(), start,
                                  scanner_.Position()});
    start = scanner_.Position();
  }
  tokens_.push_back(TokenRecord{tk_End, 0, 0, 0, 0});
}

void TREPreProcessor::AppendSource(std::string& out, const TokenRecord& record) const {
  if (record.start < 1) return;
  out.append(scanner_.Text(), static_cast<std::size_t>(record.start - 1),
             static_cast<std::size_t>(record.end - record.start));
}

void TREPreProcessor::Expand(const std::vector<const TREDictionary*>& dictionaries) {
  // A fresh text for every pass rewinds the scanner and leaves class mode.
  scanner_.SetText(output_);
  Tokenize();
  std::string expanded;
  expanded.reserve(output_.size() * 4);
  const int count = static_cast<int>(tokens_.size());
  bool in_class = false;
  int i = 0;
  while (i < count) {
    const TokenRecord& token = tokens_[i];
    if (token.kind == tk_ClassOpen || token.kind == tk_NegClassOpen) in_class = true;
    if (token.kind == tk_ClassClose) in_class = false;
    if (token.kind != tk_Char || in_class) {
      AppendSource(expanded, token);
      ++i;
      continue;
    }
    // A run of literal characters; the end record always stops it.
    int j = i;
    while (tokens_[j].kind == tk_Char) ++j;
    while (i < j) {
      const int next = Lookup(dictionaries, i, j);
      if (next == kNoMatch) {
        AppendSource(expanded, tokens_[i]);
        ++i;
      } else {
        expanded += replacement_;
        i = next;
      }
    }
  }
  output_ = std::move(expanded);
}

int TREPreProcessor::Lookup(const std::vector<const TREDictionary*>& dictionaries, int i, int j) {
  for (const TREDictionary* dictionary : dictionaries) {
    const int next = TryDictionary(*dictionary, i, j);
    if (next != kNoMatch) return next;
  }
  return kNoMatch;
}

int TREPreProcessor::TryDictionary(const TREDictionary& dictionary, int i, int j) {
  for (const std::vector<std::string>& group : dictionary) {
    for (const std::string& element : group) {
      const int next = MatchElement(element, i, j);
      if (next == kNoMatch) continue;
      // The first element that matches wins, not the longest.
      replacement_ = '(';
      for (std::size_t e = 0; e < group.size(); ++e) {
        if (e > 0) replacement_ += '|';
        replacement_ += QuoteMeta(group[e]);
      }
      replacement_ += ')';
      return next;
    }
  }
  return kNoMatch;
}

// Elements are compared by code with the decoded records, so "\." in a pattern is the
// character "." here. An element longer than the rest of the run never matches.
int TREPreProcessor::MatchElement(std::string_view element, int i, int j) const {
  int p = 1;
  int k = i;
  while (const TREChar ch = ReadChar(element, p)) {
    if (k >= j || tokens_[k].code != ch) return kNoMatch;
    ++k;
  }
  return k > i ? k : kNoMatch;
}

}  // namespace tavimo
