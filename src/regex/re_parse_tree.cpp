// SPDX-License-Identifier: GPL-3.0-or-later
// The parse tree's node factory and the disjoint rewrite of its leaves.
// Tested by tests/regex/re_parser_test.cpp.
#include "regex/re_parse_tree.h"

#include <algorithm>
#include <stdexcept>

#include "regex/re_messages.h"

namespace tavimo {

namespace {

std::uint32_t RangeKey(TREChar lo, TREChar hi) { return std::uint32_t{lo} << 16 | hi; }

}  // namespace

TREParseTree::TREParseTree() = default;
TREParseTree::~TREParseTree() = default;

TRENode* TREParseTree::MakeNode(TRENodeKind kind, TRENode* left, TRENode* right) {
  auto node = std::make_unique<TRENode>();
  node->kind = kind;
  node->left = left;
  node->right = right;
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

TRENode* TREParseTree::MakeLeaf(TREChar lo, TREChar hi) {
  const auto found = leaf_by_range_.find(RangeKey(lo, hi));
  if (found != leaf_by_range_.end()) return found->second;
  auto leaf = std::make_unique<TRENode>();
  leaf->kind = nk_CharRange;
  leaf->lo = lo;
  leaf->hi = hi;
  leaves_.push_back(std::move(leaf));
  leaf_by_range_.emplace(RangeKey(lo, hi), leaves_.back().get());
  return leaves_.back().get();
}

TRENode* TREParseTree::MakeLeafIfValid(TREChar lo, TREChar hi) {
  return hi < lo ? nullptr : MakeLeaf(lo, hi);
}

TRENode* TREParseTree::MakeAnchor(TRENodeKind kind, TREChar code) {
  TRENode* node = MakeNode(kind, nullptr, nullptr);
  node->lo = node->hi = code;
  MakeLeaf(code, code);
  return node;
}

TRENode* TREParseTree::MakeLineStart(TREChar code) { return MakeAnchor(nk_LineStart, code); }

TRENode* TREParseTree::MakeLineEnd(TREChar code) { return MakeAnchor(nk_LineEnd, code); }

TRENode* TREParseTree::MakeAnyChar() {
  TRENode* low = MakeNode(nk_Union, MakeLeaf(1, 9), MakeLeaf(11, 12));
  return MakeNode(nk_Union, low, MakeLeaf(14, 0xFCFC));
}

void TREParseTree::LeafToUnion(TRENode* leaf, TRENode* a, TRENode* b) {
  if (a == nullptr || b == nullptr) throw std::runtime_error(RegexMessage(TREMessage::FatalTree));
  const auto owned = std::find_if(leaves_.begin(), leaves_.end(),
                                  [leaf](const auto& candidate) { return candidate.get() == leaf; });
  if (owned == leaves_.end()) throw std::runtime_error(RegexMessage(TREMessage::FatalTree));
  leaf_by_range_.erase(RangeKey(leaf->lo, leaf->hi));
  nodes_.push_back(std::move(*owned));
  leaves_.erase(owned);
  leaf->kind = nk_Union;
  leaf->lo = leaf->hi = 0;
  leaf->left = a;
  leaf->right = b;
}

// Pairwise splitting until nothing overlaps ends with the leaves cut at every boundary of
// every range, so the pieces are computed from the sorted boundaries in one pass. Each
// overlapped leaf becomes the left-deep union of its pieces, lowest first.
void TREParseTree::MakeDisjoint() {
  std::vector<std::uint32_t> cuts;  // a cut at c separates c - 1 from c
  cuts.reserve(leaves_.size() * 2);
  for (const auto& leaf : leaves_) {
    cuts.push_back(leaf->lo);
    cuts.push_back(std::uint32_t{leaf->hi} + 1);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  std::vector<TRENode*> original;
  original.reserve(leaves_.size());
  for (const auto& leaf : leaves_) original.push_back(leaf.get());

  std::vector<TRENode*> pieces;
  for (TRENode* leaf : original) {
    const std::uint32_t lo = leaf->lo;
    const std::uint32_t hi = leaf->hi;
    auto cut = std::upper_bound(cuts.begin(), cuts.end(), lo);
    if (cut == cuts.end() || *cut > hi) continue;  // already a single piece
    pieces.clear();
    std::uint32_t from = lo;
    for (; cut != cuts.end() && *cut <= hi; ++cut) {
      pieces.push_back(MakeLeaf(static_cast<TREChar>(from), static_cast<TREChar>(*cut - 1)));
      from = *cut;
    }
    pieces.push_back(MakeLeaf(static_cast<TREChar>(from), static_cast<TREChar>(hi)));
    TRENode* left = pieces[0];
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) left = MakeNode(nk_Union, left, pieces[i]);
    LeafToUnion(leaf, left, pieces.back());
  }
}

void TREParseTree::Clear() {
  root_ = nullptr;
  nodes_.clear();
  leaves_.clear();
  leaf_by_range_.clear();
}

}  // namespace tavimo
