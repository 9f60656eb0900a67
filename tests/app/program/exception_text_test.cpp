// SPDX-License-Identifier: GPL-3.0-or-later
// The window shows an exception's message in the encoding its thrower used.
#include "app/program/exception_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "events/event_store.h"
#include "regex/re_char.h"
#include "text/cp932_convert.h"

namespace tavimo {
namespace {

TEST(ExceptionText, EachMessageInItsOwnEncoding) {
  const std::string text = "イベントを保存できません: 録音.ini";
  EXPECT_EQ(ExceptionText(EEventStore(text)), QString::fromUtf8(text));
  EXPECT_EQ(ExceptionText(std::runtime_error(Utf8ToCp932(text))), QString::fromUtf8(text));
  EXPECT_EQ(ExceptionText(ERegExpParser(Utf8ToCp932("［］がありません"), 3)),
            QString::fromUtf8("［］がありません"));
  EXPECT_EQ(ExceptionText(std::runtime_error("Couldn't connect to server")),
            QStringLiteral("Couldn't connect to server"));
}

}  // namespace
}  // namespace tavimo
