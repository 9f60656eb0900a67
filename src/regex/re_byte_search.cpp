// Byte searches for the matcher's skip loops. Tested by tests/regex/re_byte_search_test.cpp.
#include "regex/re_byte_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavimo {

std::size_t FindAnyPair(const unsigned char* text, std::size_t size, std::size_t from,
                        const TREBytePairs& pairs) {
  std::size_t i = from;
  const int count = pairs.count;
#if defined(__SSE2__)
  __m128i first[8];
  __m128i second[8];
  for (int k = 0; k < count; ++k) {
    first[k] = _mm_set1_epi8(static_cast<char>(pairs.first[k]));
    second[k] = _mm_set1_epi8(static_cast<char>(pairs.second[k]));
  }
  // Position j holds a pair when byte j equals a first and byte j + 1 its second.
  for (; i + 17 <= size; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
    __m128i any = _mm_and_si128(_mm_cmpeq_epi8(here, first[0]), _mm_cmpeq_epi8(next, second[0]));
    for (int k = 1; k < count; ++k) {
      any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(here, first[k]),
                                            _mm_cmpeq_epi8(next, second[k])));
    }
    const int mask = _mm_movemask_epi8(any);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 1 < size; ++i) {
    for (int k = 0; k < count; ++k) {
      if (text[i] == pairs.first[k] && text[i + 1] == pairs.second[k]) return i;
    }
  }
  return size;
}

std::size_t FindPrefix(const unsigned char* text, std::size_t size, std::size_t from,
                       std::string_view prefix) {
  TREBytePairs pair;
  pair.first[0] = static_cast<unsigned char>(prefix[0]);
  pair.second[0] = static_cast<unsigned char>(prefix[1]);
  pair.count = 1;
  const std::size_t length = prefix.size();
  while (from + length <= size) {
    const std::size_t hit = FindAnyPair(text, size, from, pair);
    if (hit + length > size) break;
    std::size_t k = 2;
    while (k < length && text[hit + k] == static_cast<unsigned char>(prefix[k])) ++k;
    if (k == length) return hit;
    from = hit + 1;
  }
  return size;
}

std::size_t FindAnyOf(const unsigned char* text, std::size_t size, std::size_t from,
                      const unsigned char* needles, int count) {
  if (count == 1) {
    const void* hit = std::memchr(text + from, needles[0], size - from);
    return hit == nullptr ? size : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text);
  }
  std::size_t i = from;
#if defined(__SSE2__)
  __m128i wanted[8];
  for (int k = 0; k < count; ++k) wanted[k] = _mm_set1_epi8(static_cast<char>(needles[k]));
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i any = _mm_cmpeq_epi8(block, wanted[0]);
    for (int k = 1; k < count; ++k) any = _mm_or_si128(any, _mm_cmpeq_epi8(block, wanted[k]));
    const int mask = _mm_movemask_epi8(any);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < size; ++i) {
    for (int k = 0; k < count; ++k) {
      if (text[i] == needles[k]) return i;
    }
  }
  return size;
}

std::size_t FindMarked(const unsigned char* text, std::size_t size, std::size_t from,
                       const std::array<bool, 256>& marked) {
  while (from < size && !marked[text[from]]) ++from;
  return from;
}

}  // namespace tavimo
