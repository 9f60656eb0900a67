// SPDX-License-Identifier: GPL-3.0-or-later
// The user-locale, case-insensitive comparison used for field names, keys and text sorting
// (ICU collator, strength secondary). Tested by tests/text/cp932_convert_test.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace tavimo {

class TextCollator {
 public:
  // `locale` empty means the user's default locale.
  explicit TextCollator(const char* locale = "");
  ~TextCollator();
  TextCollator(const TextCollator&) = delete;
  TextCollator& operator=(const TextCollator&) = delete;

  // -1, 0 or 1 for CP932 texts a and b, letter case ignored. Thread-safe.
  int Compare(std::string_view a, std::string_view b) const;
  bool Equal(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }
  // A key that is the same for two texts exactly when Compare gives 0, for hashing.
  std::string Key(std::string_view text) const;

  // The process-wide instance of the user's locale.
  static const TextCollator& User();

 private:
  struct CollatorCloser {
    void operator()(UCollator* collator) const;
  };
  std::unique_ptr<UCollator, CollatorCloser> collator_;
};

// Fast exact test for the common case, same result as the collator when both texts are
// printable ASCII: letters compared without regard to case. Falls back to the collator.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The user collator's key of `text`: equal keys exactly when EqualIgnoringCase is true.
std::string IgnoringCaseKey(std::string_view text);

}  // namespace tavimo
