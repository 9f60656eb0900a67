// SPDX-License-Identifier: GPL-3.0-or-later
// Double-byte aware searching and splitting over CP932 bytes.
#include "text/cp932.h"

#include <cstring>

namespace tavimo {

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  const std::size_t last = text.size() - needle.size();
  std::size_t pos = from;
  if (IsLeadByte(needle[0])) {  // walk character by character
    for (; pos <= last; pos += IsLeadByte(text[pos]) ? 2 : 1)
      if (std::memcmp(text.data() + pos, needle.data(), needle.size()) == 0) return pos;
    return std::string_view::npos;
  }
  // memchr finds candidates; only those on a character boundary count. The boundary test
  // looks back at most to the previous byte that is not a lead byte (a candidate is never
  // one), so the search stays linear.
  while (pos <= last) {
    const void* hit = std::memchr(text.data() + pos, needle[0], last + 1 - pos);
    if (hit == nullptr) return std::string_view::npos;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (IsCharBoundary(text, pos) &&
        std::memcmp(text.data() + pos, needle.data(), needle.size()) == 0)
      return pos;
    ++pos;
  }
  return std::string_view::npos;
}

std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t hit = FindText(text, from, 0); hit != std::string_view::npos;
       hit = FindText(text, from, start)) {
    out.append(text.substr(start, hit - start));
    out.append(to);
    start = hit + from.size();
  }
  out.append(text.substr(start));
  return out;
}

void AppendSplitViews(std::string_view text, std::string_view separator,
                      std::vector<std::string_view>& pieces) {
  std::size_t start = 0;
  for (std::size_t hit = FindText(text, separator, 0); hit != std::string_view::npos;
       hit = FindText(text, separator, start)) {
    pieces.push_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  pieces.push_back(text.substr(start));
}

std::vector<std::string_view> SplitViews(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  AppendSplitViews(text, separator, pieces);
  return pieces;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (std::size_t pos = 0; pos < out.size(); ++pos) {
    if (IsLeadByte(out[pos])) {
      ++pos;  // the second byte may look like a letter; it is not one
    } else {
      out[pos] = AsciiLowerByte(out[pos]);
    }
  }
  return out;
}

bool EndsInLeadByte(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsLeadByte(text[pos]) && pos + 1 == text.size()) return true;
    pos += IsLeadByte(text[pos]) ? 2 : 1;
  }
  return false;
}

}  // namespace tavimo
