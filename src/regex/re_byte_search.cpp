// SPDX-License-Identifier: GPL-3.0-or-later
// Byte searches for the matcher's skip loops. Tested by tests/regex/re_byte_search_test.cpp.
#include "regex/re_byte_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavimo {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return static_cast<unsigned char>(byte - low) <= static_cast<unsigned char>(high - low);
}

#if defined(__SSE2__)
// Lanes of `bytes` from low to high: (byte - low) <= (high - low), unsigned.
__m128i InRange(__m128i bytes, __m128i low, __m128i span) {
  const __m128i offset = _mm_sub_epi8(bytes, low);
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
}
#endif

std::size_t FindScalar(const unsigned char* text, std::size_t size, std::size_t i,
                       const TREStartSearch& search) {
  for (; i < size; ++i) {
    if (search.IsSingle(text[i])) return i;
    for (int k = 0; k < search.pair_count && i + 1 < size; ++k) {
      if (text[i] == search.pair_first[k] &&
          InRange(text[i + 1], search.pair_low[k], search.pair_high[k])) {
        return i;
      }
    }
  }
  return size;
}

#if defined(__SSE2__)
// First index >= from holding one of the pairs or one of the singles, or size. The counts
// are template arguments so that the common small shapes compile to straight-line code.
template <int kPairs, int kSingles>
std::size_t FindVector(const unsigned char* text, std::size_t size, std::size_t from,
                       const TREStartSearch& search) {
  const int pairs = kPairs >= 0 ? kPairs : search.pair_count;
  const int singles = kSingles >= 0 ? kSingles : search.single_count;
  __m128i pair_first[TREStartSearch::kMaxPairs];
  __m128i pair_low[TREStartSearch::kMaxPairs];
  __m128i pair_span[TREStartSearch::kMaxPairs];
  __m128i single_low[TREStartSearch::kMaxSingles];
  __m128i single_span[TREStartSearch::kMaxSingles];
  const auto broadcast = [](unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  for (int k = 0; k < pairs; ++k) {
    pair_first[k] = broadcast(search.pair_first[k]);
    pair_low[k] = broadcast(search.pair_low[k]);
    pair_span[k] = broadcast(static_cast<unsigned char>(search.pair_high[k] - search.pair_low[k]));
  }
  for (int k = 0; k < singles; ++k) {
    single_low[k] = broadcast(search.single_low[k]);
    single_span[k] = broadcast(static_cast<unsigned char>(search.single_high[k] - search.single_low[k]));
  }
  // Bit j of the mask: position i + j holds a pair (byte j is its first byte and byte
  // j + 1 in its range) or a single.
  const auto block = [&](std::size_t i) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < pairs; ++k) {
      any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(here, pair_first[k]),
                                            InRange(next, pair_low[k], pair_span[k])));
    }
    for (int k = 0; k < singles; ++k) any = _mm_or_si128(any, InRange(here, single_low[k], single_span[k]));
    return static_cast<unsigned>(_mm_movemask_epi8(any));
  };
  std::size_t i = from;
  for (; i + 17 <= size; i += 16) {
    const unsigned mask = block(i);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  // The rest but the last byte in one block that overlaps what was searched already
  // (FindAny calls this only with at least 17 bytes); the last byte can only be a single.
  const std::size_t last = size - 17;
  const unsigned mask = block(last) & (~0u << (i - last));
  if (mask != 0) return last + static_cast<std::size_t>(__builtin_ctz(mask));
  return search.IsSingle(text[size - 1]) ? size - 1 : size;
}
#endif

std::size_t FindAny(const unsigned char* text, std::size_t size, std::size_t from,
                    const TREStartSearch& search) {
#if defined(__SSE2__)
  if (size - from < 17) return FindScalar(text, size, from, search);
  switch (search.pair_count * 16 + search.single_count) {
    case 1 * 16 + 0: return FindVector<1, 0>(text, size, from, search);
    case 2 * 16 + 0: return FindVector<2, 0>(text, size, from, search);
    case 1 * 16 + 1: return FindVector<1, 1>(text, size, from, search);
    case 0 * 16 + 1: return FindVector<0, 1>(text, size, from, search);
    case 0 * 16 + 2: return FindVector<0, 2>(text, size, from, search);
    case 4 * 16 + 0: return FindVector<4, 0>(text, size, from, search);
    default: return FindVector<-1, -1>(text, size, from, search);
  }
#else
  return FindScalar(text, size, from, search);
#endif
}

}  // namespace

bool TREStartSearch::IsSingle(unsigned char byte) const {
  for (int k = 0; k < single_count; ++k) {
    if (InRange(byte, single_low[k], single_high[k])) return true;
  }
  return false;
}

bool TREStartSearch::AddPair(unsigned char first, unsigned char low, unsigned char high) {
  if (pair_count == kMaxPairs) return false;
  pair_first[static_cast<std::size_t>(pair_count)] = first;
  pair_low[static_cast<std::size_t>(pair_count)] = low;
  pair_high[static_cast<std::size_t>(pair_count)] = high;
  ++pair_count;
  return true;
}

bool TREStartSearch::AddSingles(unsigned char low, unsigned char high) {
  if (low == high && IsSingle(low)) return true;
  if (single_count == kMaxSingles) return false;
  single_low[static_cast<std::size_t>(single_count)] = low;
  single_high[static_cast<std::size_t>(single_count)] = high;
  ++single_count;
  return true;
}

std::size_t FindStart(const unsigned char* text, std::size_t size, std::size_t from,
                      const TREStartSearch& search) {
  switch (search.mode) {
    case TREStartSearch::sm_None:
      return size;
    case TREStartSearch::sm_Table:
      while (from < size && !search.table[text[from]]) ++from;
      return from;
    case TREStartSearch::sm_Vector:
      break;
  }
  const std::size_t length = search.prefix.size();
  for (;;) {
    const std::size_t hit = FindAny(text, size, from, search);
    if (hit >= size || length == 0 || search.IsSingle(text[hit])) return hit;
    // The prefix's pair: the rest of the prefix must follow.
    std::size_t k = 2;
    while (k < length && hit + k < size && text[hit + k] == static_cast<unsigned char>(search.prefix[k])) ++k;
    if (k == length) return hit;
    from = hit + 1;
  }
}

}  // namespace tavimo
