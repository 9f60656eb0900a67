// libFuzzer target for the matcher: random bytes as a pattern, assigned with and without
// the fuzzy character dictionary, then matched against random bytes. Run by tools/fuzz
// under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "regex/awk_str.h"

namespace {

// A result must lie inside the text as Match sees it (up to its first NUL).
void CheckResult(std::string_view text, int result, int start, int length) {
  const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
  const int size = nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - text.data())
                                  : static_cast<int>(text.size());
  const bool valid = result == 0 ? start == 0 && length == 0
                                 : result == start && start >= 1 && length >= 0 &&
                                       start - 1 + length <= size;
  if (!valid) std::abort();
}

void Exercise(tavimo::TAWKStr& matcher, std::string_view pattern, std::string_view text) {
  try {
    matcher.SetRegExp(pattern);
  } catch (const tavimo::ERegExpParser&) {
    // A bad pattern leaves the empty one current, which still has to match.
  }
  int start = -1;
  int length = -1;
  const int result = matcher.Match(text, start, length);
  CheckResult(text, result, start, length);
}

}  // namespace

// Input: one byte of options, one byte giving the pattern's length (up to 255 bytes: every
// pattern compiles within a bounded budget, or is rejected as too complex), the pattern,
// then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept across inputs, so the cache's hits and evictions are exercised too.
  struct Matchers {
    Matchers() { fuzzy.SetUseFuzzyCharDic(true); }
    tavimo::TAWKStr plain;
    tavimo::TAWKStr fuzzy;
  };
  static Matchers matchers;
  if (size < 2) return 0;
  const auto separator = (data[0] & 1) != 0 ? tavimo::mcls_LF : tavimo::mcls_CRLF;
  const std::size_t pattern_size = std::min<std::size_t>(data[1], size - 2);
  const std::string_view pattern(reinterpret_cast<const char*>(data + 2), pattern_size);
  const std::string_view text(reinterpret_cast<const char*>(data + 2 + pattern_size),
                              size - 2 - pattern_size);
  for (tavimo::TAWKStr* matcher : {&matchers.plain, &matchers.fuzzy}) {
    matcher->SetLineSeparator(separator);
    Exercise(*matcher, pattern, text);
  }
  return 0;
}
