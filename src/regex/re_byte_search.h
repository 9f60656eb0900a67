// Byte searches that find where a DFA run can begin: a literal prefix, any of a few
// two-byte sequences (double-byte first characters), any of a few bytes, or any marked
// byte; the SIMD forms test 16 positions at a time. Boundaries are the caller's.
// Tested by tests/regex/re_byte_search_test.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavimo {

// Up to 8 byte pairs, as (first[k], second[k]).
struct TREBytePairs {
  std::array<unsigned char, 8> first{};
  std::array<unsigned char, 8> second{};
  int count = 0;
};

// First index >= from where one of the pairs starts, or size.
std::size_t FindAnyPair(const unsigned char* text, std::size_t size, std::size_t from,
                        const TREBytePairs& pairs);

// First index >= from where `prefix` (at least 2 bytes) starts, or size.
std::size_t FindPrefix(const unsigned char* text, std::size_t size, std::size_t from,
                       std::string_view prefix);

// First index >= from whose byte is one of needles[0..count) (count 1 to 8), or size.
std::size_t FindAnyOf(const unsigned char* text, std::size_t size, std::size_t from,
                      const unsigned char* needles, int count);

// First index >= from whose byte is marked, or size.
std::size_t FindMarked(const unsigned char* text, std::size_t size, std::size_t from,
                       const std::array<bool, 256>& marked);

}  // namespace tavimo
