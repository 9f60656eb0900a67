// SPDX-License-Identifier: GPL-3.0-or-later
// TREParseTree: the graph a pattern parses into, union, concatenation, star and empty nodes
// over leaves that are ranges of codes, and the rewrite that makes the leaves disjoint.
// Tested by tests/regex/re_parser_test.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "regex/re_char.h"

namespace tavimo {

enum TRENodeKind : std::uint8_t {
  nk_CharRange, nk_LineStart, nk_LineEnd, nk_Concat, nk_Union, nk_Star, nk_Empty
};

struct TRENode {
  TRENodeKind kind = nk_Empty;
  TREChar lo = 0;  // nk_CharRange, nk_LineStart, nk_LineEnd: an inclusive range
  TREChar hi = 0;
  TRENode* left = nullptr;   // the other kinds
  TRENode* right = nullptr;  // nk_Concat, nk_Union
};

// Leaves are shared (one range, one leaf) and "x+" refers to x twice, so this is a DAG;
// every node is owned here and freed all together.
class TREParseTree {
 public:
  TREParseTree();
  virtual ~TREParseTree();
  TREParseTree(const TREParseTree&) = delete;
  TREParseTree& operator=(const TREParseTree&) = delete;

  TRENode* Root() const { return root_; }
  void SetRoot(TRENode* root) { root_ = root; }
  // Leaves in creation order (pieces made by MakeDisjoint come last).
  const std::vector<std::unique_ptr<TRENode>>& Leaves() const { return leaves_; }
  std::size_t NodeCount() const { return nodes_.size(); }

  TRENode* MakeNode(TRENodeKind kind, TRENode* left, TRENode* right);
  // The existing leaf of this range, or a new one.
  TRENode* MakeLeaf(TREChar lo, TREChar hi);
  TRENode* MakeLeafIfValid(TREChar lo, TREChar hi);
  // Also makes the leaf of `code`, so the literal reading takes part in MakeDisjoint.
  TRENode* MakeLineStart(TREChar code);
  TRENode* MakeLineEnd(TREChar code);
  // Every code but 0, LF, CR and those above 0xFCFC.
  virtual TRENode* MakeAnyChar();
  // Turns `leaf` in place into the union of a and b; its referrers now see the union.
  void LeafToUnion(TRENode* leaf, TRENode* a, TRENode* b);
  // Rewrites the leaves until no two overlap; each old range becomes a union of pieces.
  void MakeDisjoint();
  void Clear();

 private:
  TRENode* MakeAnchor(TRENodeKind kind, TREChar code);

  TRENode* root_ = nullptr;
  std::vector<std::unique_ptr<TRENode>> nodes_;
  std::vector<std::unique_ptr<TRENode>> leaves_;
  std::unordered_map<std::uint32_t, TRENode*> leaf_by_range_;
};

}  // namespace tavimo
