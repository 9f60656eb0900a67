// SPDX-License-Identifier: GPL-3.0-or-later
// Station table operations. Keys are MD5 hex digests; the index folds ASCII letter case,
// which for such keys is exactly the case-insensitive comparison of the user locale.
#include "directory/station_table.h"

#include <algorithm>
#include <stdexcept>

namespace tavimo {

TStationTable::TStationTable() = default;

TStationTable::~TStationTable() {
  Flatten();
  for (auto& entry : back_) entry->Record.reset();
}

TStationEntry& TStationTable::At(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("station table index " + std::to_string(i));
  const std::size_t position = static_cast<std::size_t>(i);
  if (position < front_.size()) return *front_[front_.size() - 1 - position];
  return *back_[position - front_.size()];
}

TStationEntry* TStationTable::FindEntry(std::string_view key) const {
  return index_.Find(key);
}

int TStationTable::IndexOf(std::string_view key) const {
  const TStationEntry* entry = FindEntry(key);
  if (entry == nullptr) return -1;
  const std::size_t position =
      entry->front_ ? front_.size() - 1 - entry->slot_ : front_.size() + entry->slot_;
  return static_cast<int>(position);
}

TStationEntry& TStationTable::InsertFront(std::string key, std::unique_ptr<TLadioClass> record) {
  auto entry = std::make_unique<TStationEntry>();
  entry->Key = std::move(key);
  entry->Record = std::move(record);
  entry->front_ = true;
  entry->slot_ = front_.size();
  TStationEntry& inserted = *entry;
  // Keys are unique: callers insert only after a failed lookup.
  index_.Insert(&inserted);
  front_.push_back(std::move(entry));
  ++changes_;
  return inserted;
}

void TStationTable::Flatten() {
  if (front_.empty()) return;
  std::vector<std::unique_ptr<TStationEntry>> entries;
  entries.reserve(front_.size() + back_.size());
  std::move(front_.rbegin(), front_.rend(), std::back_inserter(entries));
  std::move(back_.begin(), back_.end(), std::back_inserter(entries));
  front_.clear();
  back_ = std::move(entries);
  for (std::size_t slot = 0; slot < back_.size(); ++slot) {
    back_[slot]->slot_ = slot;
    back_[slot]->front_ = false;
  }
}

std::unique_ptr<TLadioClass> TStationTable::Delete(int i) {
  At(i);  // bounds check
  Flatten();
  const std::size_t position = static_cast<std::size_t>(i);
  std::unique_ptr<TStationEntry> entry = std::move(back_[position]);
  back_.erase(back_.begin() + static_cast<std::ptrdiff_t>(position));
  for (std::size_t slot = position; slot < back_.size(); ++slot) back_[slot]->slot_ = slot;
  index_.Erase(entry.get());
  ++changes_;
  return std::move(entry->Record);
}

void TStationTable::Remove(const std::vector<TStationEntry*>& entries) {
  if (entries.empty()) return;
  ++changes_;
  for (TStationEntry* entry : entries) {
    index_.Erase(entry);
    entry->Record.reset();  // asks a running recorder to stop
  }
  // Every other entry holds a record, so the emptied ones are exactly those to go.
  Flatten();
  std::erase_if(back_, [](const auto& entry) { return entry->Record == nullptr; });
  for (std::size_t slot = 0; slot < back_.size(); ++slot) back_[slot]->slot_ = slot;
}

std::vector<TStationEntry*> TStationTable::Snapshot() const {
  std::vector<TStationEntry*> entries;
  entries.reserve(static_cast<std::size_t>(Count()));
  for (auto it = front_.rbegin(); it != front_.rend(); ++it) entries.push_back(it->get());
  for (const auto& entry : back_) entries.push_back(entry.get());
  return entries;
}

int TStationTable::CountRecording() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i)
    if (const auto recorder = At(i).Record->Recorder(); recorder && recorder->Active()) ++count;
  return count;
}

// A stable merge sort of the positions, compared where the entries stand now; the entries
// move once at the end. Equal entries keep their order, so a refresh never swaps stations
// that tie in the sort column. Bottom up, so no recursion; each merge takes from the right
// run only when its entry goes strictly first, which keeps any comparison (also one that
// is not a strict order, as unreadable start times give) within bounds.
void TStationTable::CustomSort(const std::function<int(int, int)>& compare) {
  Flatten();
  const std::size_t count = back_.size();
  if (count < 2) return;
  std::vector<int> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
  std::vector<int> merged(count);
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t left = 0; left < count; left += 2 * width) {
      const std::size_t middle = std::min(left + width, count);
      const std::size_t right = std::min(left + 2 * width, count);
      std::size_t a = left;
      std::size_t b = middle;
      std::size_t out = left;
      while (a < middle && b < right)
        merged[out++] = compare(order[b], order[a]) < 0 ? order[b++] : order[a++];
      while (a < middle) merged[out++] = order[a++];
      while (b < right) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
  Reorder(order);
}

void TStationTable::SortByKey(const std::vector<std::int64_t>& keys) {
  Flatten();
  const std::size_t count = back_.size();
  if (count < 2 || keys.size() != count) return;
  std::vector<int> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  Reorder(order);
}

void TStationTable::Reorder(const std::vector<int>& order) {
  const std::size_t count = back_.size();
  std::vector<std::unique_ptr<TStationEntry>> sorted;
  sorted.reserve(count);
  for (const int from : order) sorted.push_back(std::move(back_[static_cast<std::size_t>(from)]));
  back_ = std::move(sorted);
  for (std::size_t slot = 0; slot < count; ++slot) back_[slot]->slot_ = slot;
}

}  // namespace tavimo
