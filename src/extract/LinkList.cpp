#include "extract/LinkList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "extract/TextHash.h"
#include "extract/TextSort.h"

namespace linkrake {
namespace {
constexpr std::size_t kBlockSize = std::size_t{2} << 20;
}

char* LinkList::Reserve(std::size_t size) {
  ownBlock_ = false;
  if (size <= freeSize_) return free_;
  if (size > kBlockSize / 4) {
    // A long text gets a block of its own, so the current block is not wasted.
    blocks_.push_back(AllocateLargeBlock(size));
    ownBlock_ = true;
    return blocks_.back().get();
  }
  blocks_.push_back(AllocateLargeBlock(kBlockSize));
  free_ = blocks_.back().get();
  freeSize_ = kBlockSize;
  return free_;
}

void LinkList::Commit(std::size_t size) {
  if (ownBlock_) return;
  free_ += size;
  freeSize_ -= size;
}

void LinkList::InsertJoined(std::string_view a, std::string_view b, std::string_view c) {
  ++insertions_;
  const std::size_t size = a.size() + b.size() + c.size();
  char* at = size ? Reserve(size) : nullptr;
  if (!a.empty()) std::memcpy(at, a.data(), a.size());
  if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
  if (!c.empty()) std::memcpy(at + a.size() + b.size(), c.data(), c.size());
  const std::string_view text(at ? at : "", size);
  if (unique_ && !EnterUnique(text)) {
    if (ownBlock_) blocks_.pop_back();
    return;
  }
  if (size) Commit(size);
  items_.push_back(text);
  ++version_;
}

void LinkList::SetUnique(bool unique) {
  unique_ = unique;
  index_.clear();
  index_.shrink_to_fit();
  indexed_ = 0;
}

void LinkList::RebuildIndex() {
  std::size_t slots = 16;
  while (slots < (items_.size() + 1) * 2) slots *= 2;
  index_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::uint64_t hash = HashText(items_[i]);
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = (hash & 0xFFFFFFFF00000000ull) | (i + 1);
  }
  indexed_ = items_.size();
}

bool LinkList::EnterUnique(std::string_view text) {
  // Beyond 4G items the slots cannot hold an index; such a list would not fit anyway.
  if (items_.size() >= 0xFFFFFFFFull) throw std::bad_alloc();
  if (indexed_ != items_.size() || (items_.size() + 1) * 2 > index_.size()) RebuildIndex();
  const std::uint64_t hash = HashText(text);
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(hash) & mask;
  while (const std::uint64_t entry = index_[slot]) {
    if ((entry & 0xFFFFFFFF00000000ull) == tag && items_[(entry & 0xFFFFFFFFull) - 1] == text) {
      return false;
    }
    slot = (slot + 1) & mask;
  }
  index_[slot] = tag | (items_.size() + 1);
  ++indexed_;
  return true;
}

void LinkList::Absorb(LinkList& other) {
  if (&other == this) return;
  other.Settle();
  Settle();
  const std::size_t middle = items_.size();
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  std::inplace_merge(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(middle),
                     items_.end());
  sortedCount_ = items_.size();
  for (LargeBlock& block : other.blocks_) blocks_.push_back(std::move(block));
  other.blocks_.clear();
  other.DeleteAllItems();
  index_.clear();
  indexed_ = 0;
  ++version_;
}

void LinkList::TruncateInserted(std::size_t count) {
  if (count >= items_.size()) return;
  items_.resize(count);
  if (sortedCount_ > count) sortedCount_ = count;
  index_.clear();
  indexed_ = 0;
  ++version_;
}

void LinkList::Settle() const {
  if (sortedCount_ == items_.size()) return;
  const auto middle = items_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
  SortTexts(items_.data() + sortedCount_, items_.data() + items_.size());
  std::inplace_merge(items_.begin(), middle, items_.end());
  sortedCount_ = items_.size();
  indexed_ = 0;  // the items moved: the index no longer points at them
}

std::string_view LinkList::GetItemText(std::size_t index) const {
  if (index >= items_.size()) return {};
  Settle();
  return items_[index];
}

void LinkList::DeleteItem(std::size_t index) {
  if (index >= items_.size()) return;
  Settle();
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  sortedCount_ = items_.size();
  indexed_ = 0;
  ++version_;
}

void LinkList::DeleteAllItems() {
  items_.clear();
  insertions_ = 0;
  sortedCount_ = 0;
  blocks_.clear();
  free_ = nullptr;
  freeSize_ = 0;
  items_.shrink_to_fit();
  index_.clear();
  index_.shrink_to_fit();
  indexed_ = 0;
  ++version_;
}

void LinkList::RemoveAdjacentDuplicates() {
  Settle();
  Shrink(static_cast<std::size_t>(std::unique(items_.begin(), items_.end()) - items_.begin()));
}

void LinkList::Shrink(std::size_t count) {
  items_.resize(count);
  sortedCount_ = count;
  indexed_ = 0;
  ++version_;
}

}  // namespace linkrake
