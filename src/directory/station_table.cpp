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
  return std::move(entry->Record);
}

void TStationTable::Remove(const std::vector<TStationEntry*>& entries) {
  if (entries.empty()) return;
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

void TStationTable::Exchange(int i, int j) {
  std::swap(back_[static_cast<std::size_t>(i)], back_[static_cast<std::size_t>(j)]);
  back_[static_cast<std::size_t>(i)]->slot_ = static_cast<std::size_t>(i);
  back_[static_cast<std::size_t>(j)]->slot_ = static_cast<std::size_t>(j);
}

void TStationTable::CustomSort(const std::function<int(int, int)>& compare) {
  Flatten();
  if (Count() >= 2) QuickSort(0, Count() - 1, compare);
}

// The list's quicksort: the partition entry is followed as it moves. Of the two parts, the
// smaller is sorted by recursion and the larger by the loop, so the depth stays under
// log2(count) on any order; the parts are disjoint, so the order that results is the same
// whichever goes first.
void TStationTable::QuickSort(int left, int right, const std::function<int(int, int)>& compare) {
  while (left < right) {
    int i = left;
    int j = right;
    int pivot = left + (right - left) / 2;
    do {
      while (compare(i, pivot) < 0) ++i;
      while (compare(j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j) Exchange(i, j);
        if (pivot == i) {
          pivot = j;
        } else if (pivot == j) {
          pivot = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) QuickSort(left, j, compare);
      left = i;
    } else {
      if (i < right) QuickSort(i, right, compare);
      right = j;
    }
  }
}

}  // namespace tavimo
