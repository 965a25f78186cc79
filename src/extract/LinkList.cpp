#include "extract/LinkList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "extract/TextSort.h"

namespace linkrake {
namespace {
constexpr std::size_t kBlockSize = std::size_t{2} << 20;
}  // namespace

char* LinkList::Reserve(std::size_t size) {
  ownBlock_ = false;
  if (size <= freeSize_) return free_;
  if (size > kBlockSize / 4) {
    // A long text gets a block of its own, so the current block is not wasted.
    blocks_.push_back(AllocateLargeBlock(size));
    ownBlock_ = true;
    return blocks_.back().get();
  }
  // A list's first block on small pages: the pages of an archive, thousands of lists with a few
  // links each, would each have the kernel clear a whole huge page otherwise.
  blocks_.push_back(AllocateLargeBlock(kBlockSize, !blocks_.empty()));
  free_ = blockStart_ = blocks_.back().get();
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
  const std::size_t size = prefix_.size() + a.size() + b.size() + c.size();
  // The runs take three parts; a prefixed text goes to the lookup, which every text may use.
  if (runs_ && size <= SortedRuns::kLongestText && prefix_.empty()) {
    runs_->Add(a, b, c);
    return;
  }
  ownBlock_ = false;
  char* at = size ? Reserve(size) : nullptr;
  if (!prefix_.empty()) {
    std::memcpy(at, prefix_.data(), prefix_.size());
    at += prefix_.size();
  }
  if (!a.empty()) std::memcpy(at, a.data(), a.size());
  if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
  if (!c.empty()) std::memcpy(at + a.size() + b.size(), c.data(), c.size());
  const std::string_view text(at ? at - prefix_.size() : "", size);
  if (unique_ && !EnterUnique(text)) {
    if (ownBlock_) blocks_.pop_back();
    return;
  }
  if (size) Commit(size);
  items_.push_back(text);
  ++version_;
  if (runsFrom_ != 0 && items_.size() >= runsFrom_) BeginRuns();
}

void LinkList::SetUnique(bool unique) {
  EndRuns();
  runsFrom_ = 0;
  unique_ = unique;
  lookup_.Clear(true);
  lookupBehind_ = unique;
}

bool LinkList::EnterUnique(std::string_view text) {
  if (lookupBehind_) {
    lookup_.Clear(false);
    for (const std::string_view item : items_) lookup_.Enter(item);
    lookupBehind_ = false;
  }
  return lookup_.Enter(text);
}

void LinkList::SetUniqueInBatches(std::size_t batchBytes, std::size_t lookupLinks) {
  SetUnique(true);
  // On a list that holds items, new links must be told apart from those: the lookup does it.
  if (!items_.empty()) return;
  batchBytes_ = batchBytes;
  runsFrom_ = std::max<std::size_t>(lookupLinks, 1);
}

void LinkList::BeginRuns() {
  // What the lookup kept becomes the first run; the long links stay with the lookup.
  Settle();
  runs_ = std::make_unique<SortedRuns>(batchBytes_);
  runsFrom_ = 0;
  std::vector<std::string_view> shortTexts;
  std::size_t kept = 0;
  for (const std::string_view text : items_) {
    if (text.size() <= SortedRuns::kLongestText) {
      shortTexts.push_back(text);
    } else {
      items_[kept++] = text;
    }
  }
  runs_->AddRun(shortTexts.data(), shortTexts.data() + shortTexts.size());
  Shrink(kept);
}

void LinkList::EndRuns() {
  if (!runs_) return;
  const std::unique_ptr<SortedRuns> runs = std::move(runs_);
  const std::vector<std::string_view> all = runs->TakeAll(blocks_);
  Settle();
  const std::size_t middle = items_.size();
  items_.insert(items_.end(), all.begin(), all.end());
  std::inplace_merge(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(middle),
                     items_.end());
  sortedCount_ = items_.size();
  lookupBehind_ = unique_;
  ++version_;
}

void LinkList::Absorb(LinkList& other) {
  if (&other == this) return;
  other.EndRuns();
  EndRuns();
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
  lookupBehind_ = unique_;
  ++version_;
}

void LinkList::ForgetItems() {
  items_.clear();
  sortedCount_ = 0;
  lookup_.Clear(false);
  lookupBehind_ = false;
  // The block being written into is kept and written again from its start; the rest go.
  LargeBlock current;
  for (LargeBlock& block : blocks_) {
    if (block.get() == blockStart_) current = std::move(block);
  }
  blocks_.clear();
  if (current) {
    blocks_.push_back(std::move(current));
    free_ = blockStart_;
    freeSize_ = kBlockSize;
  } else {
    free_ = blockStart_ = nullptr;
    freeSize_ = 0;
  }
  ++version_;
}

void LinkList::TruncateInserted(std::size_t count) {
  if (count >= items_.size()) return;
  items_.resize(count);
  if (sortedCount_ > count) sortedCount_ = count;
  lookupBehind_ = unique_;
  ++version_;
}

void LinkList::SetSortThreads(unsigned threads) { sortThreads_ = threads; }

void LinkList::Settle() const {
  if (sortedCount_ == items_.size()) return;
  const auto middle = items_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
  SortTextsOnCores(items_.data() + sortedCount_, items_.data() + items_.size(), sortThreads_);
  std::inplace_merge(items_.begin(), middle, items_.end());
  sortedCount_ = items_.size();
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
  lookupBehind_ = unique_;
  ++version_;
}

void LinkList::DeleteAllItems() {
  runs_.reset();
  runsFrom_ = 0;
  blockStart_ = nullptr;
  items_.clear();
  insertions_ = 0;
  sortedCount_ = 0;
  blocks_.clear();
  free_ = nullptr;
  freeSize_ = 0;
  items_.shrink_to_fit();
  lookup_.Clear(true);
  lookupBehind_ = false;
  ++version_;
}

void LinkList::RemoveAdjacentDuplicates() {
  Settle();
  Shrink(static_cast<std::size_t>(std::unique(items_.begin(), items_.end()) - items_.begin()));
}

void LinkList::Shrink(std::size_t count) {
  items_.resize(count);
  sortedCount_ = count;
  lookupBehind_ = unique_;
  ++version_;
}

}  // namespace linkrake
