// SPDX-License-Identifier: GPL-3.0-or-later
// SplitText: the headline record splitter. Tested by tests/directory/split_text_test.cpp.
#pragma once

#include <string_view>
#include <vector>

namespace tavimo {

// Appends the stretches of `text` between occurrences of `separator` (found left to right,
// never on a second byte) to `list`, and returns the count `list` holds afterwards. Nothing is
// trimmed; n separators give n + 1 pieces. The list is not emptied first. The pieces are
// views into `text`, so the merge copies a line's fields only into the record.
int SplitText(std::string_view separator, std::string_view text,
              std::vector<std::string_view>& list);

}  // namespace tavimo
