// SplitText over the shared double-byte aware splitter.
#include "directory/split_text.h"

#include "text/cp932.h"

namespace tavimo {

int SplitText(std::string_view separator, std::string_view text,
              std::vector<std::string_view>& list) {
  std::size_t start = 0;
  for (std::size_t hit = FindText(text, separator); hit != std::string_view::npos;
       hit = FindText(text, separator, start)) {
    list.emplace_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  list.emplace_back(text.substr(start));
  return static_cast<int>(list.size());
}

}  // namespace tavimo
