// SPDX-License-Identifier: GPL-3.0-or-later
// UnsendableCharacters: the characters of a memo that the message cannot carry (it is sent
// in CP932, where they would turn into "?"), named for the user before anything is sent.
// Tested by tests/app/about/send_msg_dlg_test.cpp.
#pragma once

#include <QString>
#include <QStringList>

namespace tavimo {

// Each character of `text` that has no CP932 form, once, in the order of its first
// appearance, as 「X」(U+XXXX); at most `limit` of them.
QStringList UnsendableCharacters(const QString& text, qsizetype limit = 20);

}  // namespace tavimo
