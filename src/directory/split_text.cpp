// SPDX-License-Identifier: GPL-3.0-or-later
// SplitText over the shared double-byte aware splitter.
#include "directory/split_text.h"

#include "text/cp932.h"

namespace tavimo {

int SplitText(std::string_view separator, std::string_view text,
              std::vector<std::string_view>& list) {
  AppendSplitViews(text, separator, list);
  return static_cast<int>(list.size());
}

}  // namespace tavimo
