// SPDX-License-Identifier: GPL-3.0-or-later
// The station table's key index: open addressing over one flat array of (hash, entry), so a
// lookup is one probe into contiguous memory and one key comparison. Keys compare with ASCII
// letter case folded. Tested through tests/directory/station_table_test.cpp.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/cp932.h"

namespace tavimo {

template <typename Entry>  // Entry has a member `Key` convertible to std::string_view
class TStationIndex {
 public:
  Entry* Find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t hash = Hash(key);
    for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.entry == nullptr && !slot.erased) return nullptr;
      if (slot.entry != nullptr && slot.hash == hash && EqualAsciiFolded(slot.entry->Key, key))
        return slot.entry;
    }
  }

  // The key must not be in the index yet.
  void Insert(Entry* entry) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash(live_ + 1);
    if (Place(Hash(entry->Key), entry)) ++used_;
    ++live_;
  }

  void Erase(const Entry* entry) {
    if (slots_.empty()) return;
    const std::uint64_t hash = Hash(entry->Key);
    for (std::size_t i = hash & Mask(); slots_[i].entry != nullptr || slots_[i].erased;
         i = (i + 1) & Mask()) {
      if (slots_[i].entry == entry) {
        slots_[i] = {0, nullptr, true};
        --live_;
        return;
      }
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    Entry* entry = nullptr;
    bool erased = false;  // a probe goes on past an erased slot
  };

  std::size_t Mask() const { return slots_.size() - 1; }

  static std::uint64_t Hash(std::string_view key) {  // FNV-1a over folded bytes, then mixed
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(AsciiLowerByte(c))) * 1099511628211ull;
    return hash ^ (hash >> 29);
  }

  // Into the first erased slot of the probe, else its empty end: a refresh that replaces a
  // tenth of the stations would otherwise lengthen every probe until the next rehash. True
  // when it took a slot never used.
  bool Place(std::uint64_t hash, Entry* entry) {
    std::size_t i = hash & Mask();
    while (slots_[i].entry != nullptr) i = (i + 1) & Mask();
    const bool fresh = !slots_[i].erased;
    slots_[i] = {hash, entry, false};
    return fresh;
  }

  void Rehash(std::size_t live) {
    std::size_t size = 16;
    while (size < live * 4) size *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& slot : old)
      if (slot.entry != nullptr) Place(slot.hash, slot.entry);
    used_ = live_;
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // live entries and tombstones
  std::size_t live_ = 0;
};

}  // namespace tavimo
