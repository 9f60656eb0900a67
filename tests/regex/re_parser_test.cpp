// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of TREParser and TREParseTree: trees as compact dumps, disjoint leaves, errors.
#include "regex/re_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "regex_test_util.h"

namespace tavimo {
namespace {

using test::Sj;

std::string Range(TREChar lo, TREChar hi) {
  char buffer[32];
  if (lo == hi && lo > 0x20 && lo < 0x7F) return std::string(1, static_cast<char>(lo));
  if (lo == hi) {
    std::snprintf(buffer, sizeof buffer, "%x", lo);
  } else {
    std::snprintf(buffer, sizeof buffer, "%x-%x", lo, hi);
  }
  return std::string("<") + buffer + ">";
}

std::string Dump(const TRENode* node) {
  switch (node->kind) {
    case nk_CharRange: return Range(node->lo, node->hi);
    case nk_LineStart: return "^";
    case nk_LineEnd: return "$";
    case nk_Concat: return "cat(" + Dump(node->left) + "," + Dump(node->right) + ")";
    case nk_Union: return "or(" + Dump(node->left) + "," + Dump(node->right) + ")";
    case nk_Star: return "star(" + Dump(node->left) + ")";
    case nk_Empty: return "()";
  }
  return "?";
}

// The final leaves in ascending order.
std::string DumpLeaves(const TREParseTree& tree) {
  std::vector<std::pair<TREChar, TREChar>> ranges;
  for (const auto& leaf : tree.Leaves()) ranges.emplace_back(leaf->lo, leaf->hi);
  std::sort(ranges.begin(), ranges.end());
  std::string out;
  for (auto [lo, hi] : ranges) out += (out.empty() ? "" : " ") + Range(lo, hi);
  return out;
}

TEST(ReParser, Trees) {
  struct Case { std::string pattern; std::string tree; } cases[] = {
      {"", "()"},
      {"()", "()"},
      {"|", "or((),())"},
      {"a|", "or(a,())"},
      {"ab|cd*", "or(cat(a,b),cat(c,star(d)))"},
      {"a|b|c", "or(or(a,b),c)"},
      {"abc", "cat(cat(a,b),c)"},
      {"a+", "cat(a,star(a))"},
      {"a?", "or(a,())"},
      {"(ab)*", "star(cat(a,b))"},
      {".", "or(or(<1-9>,<b-c>),<e-fcfc>)"},
      {"[abc]", "or(or(a,b),c)"},
      {"[a-c]x", "cat(<61-63>,x)"},
      {"^a$", "cat(cat(^,a),$)"},
      {"x^y", "cat(cat(x,^),y)"},
      {"[^a]", "or(or(or(<1-9>,<b-c>),<e-60>),<62-fcfc>)"},
      {"[^\\x01-\\x09]", "or(<b-c>,<e-fcfc>)"},
      {"[a-z]|m", "or(or(or(<61-6c>,m),<6e-7a>),m)"},
      {Sj("ソ\\\\"), "cat(<835c>,\\)"},
  };
  for (const auto& c : cases) {
    TREParser parser(c.pattern);
    parser.Run();
    EXPECT_EQ(Dump(parser.Tree().Root()), c.tree) << c.pattern;
  }
}

TEST(ReParser, PlusRefersToTheSameSubtreeTwice) {
  TREParser parser("(ab)+");
  parser.Run();
  const TRENode* root = parser.Tree().Root();
  ASSERT_EQ(root->kind, nk_Concat);
  EXPECT_EQ(root->left, root->right->left);
}

TEST(ReParser, LeavesAreDisjoint) {
  struct Case { std::string pattern; std::string leaves; } cases[] = {
      {"[a-z]|m", "<61-6c> m <6e-7a>"},
      {"[a-f][d-k]", "<61-63> <64-66> <67-6b>"},
      {"[a-k][d-f]", "<61-63> <64-66> <67-6b>"},
      {"[a-z][c-d][x]", "<61-62> <63-64> <65-77> x <79-7a>"},
      {"[!-~]|x^", "<21-5d> ^ <5f-77> x <79-7e>"},
      {"[^a]", "<1-9> <b-c> <e-60> <62-fcfc>"},
      {"a.", "<1-9> <b-c> <e-60> a <62-fcfc>"},
      {"$", "$"},
  };
  for (const auto& c : cases) {
    TREParser parser(c.pattern);
    parser.Run();
    EXPECT_EQ(DumpLeaves(parser.Tree()), c.leaves) << c.pattern;
    const auto& leaves = parser.Tree().Leaves();
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      for (std::size_t j = i + 1; j < leaves.size(); ++j) {
        EXPECT_TRUE(leaves[i]->hi < leaves[j]->lo || leaves[j]->hi < leaves[i]->lo) << c.pattern;
      }
    }
  }
}

TEST(ReParser, OverlappedLeafBecomesTheUnionOfItsPieces) {
  TREParser parser("[a-z]|m");
  parser.Run();
  EXPECT_EQ(Dump(parser.Tree().Root()), "or(or(or(<61-6c>,m),<6e-7a>),m)");
  TREParser three("[d-f]|[a-k]");
  three.Run();
  EXPECT_EQ(Dump(three.Tree().Root()), "or(<64-66>,or(or(<61-63>,<64-66>),<67-6b>))");
}

TEST(ReParser, Errors) {
  const std::string atom = Sj("普通の文字、または左括弧\"(\"が必要です");
  const std::string extra = Sj("正規表現に余分な文字があります");
  const std::string paren = Sj("右(閉じ)括弧が必要です");
  const std::string bad_class = Sj("不正なキャラクタクラス指定です。");
  struct Case { std::string pattern; std::string message; int position; } cases[] = {
      {"a**", atom, 4},
      {"a+?", atom, 4},
      {"a*?", atom, 4},
      {"*a", atom, 2},
      {"a|*", atom, 4},
      {"]", atom, 2},
      {"(*)", atom, 3},
      {")", extra, 2},
      {"a)", extra, 3},
      {"(a", paren, 3},
      {"((a)", paren, 5},
      {"[]", bad_class, 3},
      {"[^]", bad_class, 4},
      {"[^\\x01-\\xfcfc]", bad_class, 15},
      {"[^\\x00-\\xffff]", bad_class, 15},
      {"[ab", Sj("右ブラケット\"]\"が必要です"), 4},
      {Sj("あ\\"), Sj("\"\\\"の次には文字が必要です。"), 4},
  };
  for (const auto& c : cases) {
    TREParser parser(c.pattern);
    try {
      parser.Run();
      ADD_FAILURE() << "no exception for " << c.pattern;
    } catch (const ERegExpParser& e) {
      EXPECT_EQ(e.what(), c.message) << c.pattern;
      EXPECT_EQ(e.ErrorPosition(), c.position) << c.pattern;
    }
  }
}

TEST(ReParser, NegatedClassThatLeavesOneCodeIsThatCode) {
  TREParser parser("[^\\x01-\\x09\\x0b-\\x0c\\x0e-\\xfcfb]");
  parser.Run();
  EXPECT_EQ(Dump(parser.Tree().Root()), "<fcfc>");
}

TEST(ReParser, NestingIsCappedWithAnError) {
  const int deep = TREParser::kMaxNesting;
  TREParser fine(std::string(deep, '(') + "a" + std::string(deep, ')'));
  EXPECT_NO_THROW(fine.Run());
  TREParser too_deep(std::string(deep + 1, '(') + "a" + std::string(deep + 1, ')'));
  try {
    too_deep.Run();
    FAIL() << "no exception";
  } catch (const ERegExpParser& e) {
    EXPECT_EQ(e.what(), Sj("括弧の入れ子が深すぎます"));
    EXPECT_EQ(e.ErrorPosition(), deep + 2);
  }
  // Runaway nesting far past the cap is still an error, not a stack overflow.
  TREParser runaway(std::string(200000, '('));
  EXPECT_THROW(runaway.Run(), ERegExpParser);
}

TEST(ReParser, RunCanBeRepeated) {
  TREParser parser("a|b");
  parser.Run();
  parser.Run();
  EXPECT_EQ(Dump(parser.Tree().Root()), "or(a,b)");
  EXPECT_EQ(DumpLeaves(parser.Tree()), "a b");
}

}  // namespace
}  // namespace tavimo
