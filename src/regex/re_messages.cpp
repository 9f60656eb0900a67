// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 forms of the matcher's error texts, converted from UTF-8 once per process.
// Checked by tests/regex/re_scanner_test.cpp and re_parser_test.cpp.
#include "regex/re_messages.h"

#include <array>

#include "text/cp932_convert.h"

namespace tavimo {

const std::string& RegexMessage(TREMessage message) {
  static const std::array<std::string, 14> texts = [] {
    const char* utf8[] = {
        "不正な２バイト文字コードです。",
        "\"\\\"の次には文字が必要です。",
        "不正な１６進数コード表記です。",
        "不正な８進数コード表記です。",
        "右ブラケット\"]\"が必要です",
        "不正なキャラクタ範囲です",
        "右(閉じ)括弧が必要です",
        "普通の文字、または左括弧\"(\"が必要です",
        "不正なキャラクタクラス指定です。",
        "正規表現に余分な文字があります",
        "TREParseTree : 致命的エラー",
        "This cannot happen in TRE_NFA.GenerateStateList",
        "括弧の入れ子が深すぎます",
        "正規表現が複雑すぎます",
    };
    std::array<std::string, 14> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Utf8ToCp932(utf8[i]);
    return out;
  }();
  return texts[static_cast<std::size_t>(message)];
}

}  // namespace tavimo
