#include "extract/LinkList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "extract/TextHash.h"
#include "extract/TextSort.h"

namespace linkrake {
namespace {
constexpr std::size_t kBlockSize = std::size_t{2} << 20;
// Links longer than this are looked up one by one even in batch mode: a line that holds a link
// every few bytes yields links sharing thousands of bytes, which a sort compares again and
// again.
constexpr std::size_t kLongLink = 256;
// What a batch counts for each link besides its text: its view.
constexpr std::size_t kViewBytes = sizeof(std::string_view);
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
  if (spare_.empty()) {
    // A list's first block on small pages: the pages of an archive, thousands of lists with a
    // few links each, would each have the kernel clear a whole huge page otherwise.
    blocks_.push_back(AllocateLargeBlock(kBlockSize, !blocks_.empty()));
  } else {
    blocks_.push_back(std::move(spare_.back()));
    spare_.pop_back();
  }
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
  if (batch_) {
    InsertIntoBatch(a, b, c);
    return;
  }
  ++insertions_;
  const std::size_t size = a.size() + b.size() + c.size();
  ownBlock_ = false;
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
  if (batchesFrom_ != 0 && items_.size() >= batchesFrom_) BeginBatches();
}

void LinkList::SetUnique(bool unique) {
  if (batch_) MergeBatch(true);
  batchesFrom_ = 0;
  unique_ = unique;
  index_.clear();
  index_.shrink_to_fit();
  indexed_ = 0;
}

namespace {

// A slot's place comes from the top bits of its tag: the table grows without looking at a
// single text again.
inline std::size_t HomeSlot(std::uint32_t tag, int slotBits) {
  return static_cast<std::size_t>(tag >> (32 - slotBits));
}

}  // namespace

void LinkList::RebuildIndex() {
  // While no item has been deleted, the old table's tags place the texts again; otherwise
  // every text is hashed anew.
  std::vector<Slot, LargeBlockAllocator<Slot>> old;
  old.swap(index_);
  const bool reuse = !old.empty() && indexed_ == items_.size();
  int bits = 4;
  while ((std::size_t{1} << bits) < (items_.size() + 1) * 2) ++bits;
  if (bits > 32) throw std::bad_alloc();
  index_.assign(std::size_t{1} << bits, Slot{});
  slotBits_ = bits;
  const std::size_t mask = index_.size() - 1;
  auto place = [&](const Slot& entry) {
    std::size_t slot = HomeSlot(entry.tag, bits);
    while (index_[slot].text != nullptr) slot = (slot + 1) & mask;
    index_[slot] = entry;
  };
  if (reuse) {
    for (const Slot& entry : old) {
      if (entry.text != nullptr) place(entry);
    }
  } else {
    for (const std::string_view text : items_) {
      place({text.data(), static_cast<std::uint32_t>(text.size()),
             static_cast<std::uint32_t>(HashText(text) >> 32)});
    }
  }
  indexed_ = items_.size();
}

bool LinkList::EnterUnique(std::string_view text) {
  // A line holds at most 9,999 bytes and the base is a line of an edit: no link comes near.
  if (text.size() > 0xFFFFFFFFull) throw std::length_error("link too long");
  // Grown at a load of 3/4: a larger table costs more in pages to clear than in probes.
  if (indexed_ != items_.size() || (items_.size() + 1) * 4 > index_.size() * 3) RebuildIndex();
  const auto tag = static_cast<std::uint32_t>(HashText(text) >> 32);
  const auto size = static_cast<std::uint32_t>(text.size());
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = HomeSlot(tag, slotBits_);
  for (; index_[slot].text != nullptr; slot = (slot + 1) & mask) {
    const Slot& entry = index_[slot];
    if (entry.tag == tag && entry.size == size &&
        (size == 0 || std::memcmp(entry.text, text.data(), size) == 0)) {
      return false;
    }
  }
  index_[slot] = {text.data(), size, tag};
  ++indexed_;
  return true;
}

void LinkList::SetUniqueInBatches(std::size_t batchBytes, std::size_t lookupLinks) {
  SetUnique(true);
  // On a list that holds items, new links must be told apart from those: the lookup does it.
  if (!items_.empty()) return;
  batchLimit_ = batchBytes;
  batchesFrom_ = std::max<std::size_t>(lookupLinks, 1);
}

void LinkList::BeginBatches() {
  // What the lookup kept becomes the first run, and the long links' list.
  Settle();
  Run run;
  auto longLinks = std::make_unique<LinkList>();
  longLinks->SetUnique(true);
  std::size_t bytes = 0;
  for (const std::string_view text : items_) {
    if (text.size() <= kLongLink) bytes += text.size();
  }
  run.Open(bytes);
  for (const std::string_view text : items_) {
    if (text.size() > kLongLink) {
      longLinks->InsertItem(text);
    } else {
      run.Add(text);
    }
  }
  const std::size_t insertions = insertions_;
  const std::size_t limit = batchLimit_;
  DeleteAllItems();
  insertions_ = insertions;
  unique_ = false;
  batchLimit_ = limit;
  batchText_ = 0;
  batch_ = std::make_unique<LinkList>();
  long_ = std::move(longLinks);
  if (!run.items.empty()) runs_.push_back(std::move(run));
}

void LinkList::InsertIntoBatch(std::string_view a, std::string_view b, std::string_view c) {
  ++insertions_;
  const std::size_t size = a.size() + b.size() + c.size();
  if (size > kLongLink) {
    long_->InsertJoined(a, b, c);
    return;
  }
  batch_->InsertJoined(a, b, c);
  batchText_ += size + kViewBytes;
  if (batchText_ >= batchLimit_) MergeBatch(false);
}

void LinkList::Run::Open(std::size_t size) {
  if (size) block = AllocateLargeBlock(size);
  end = block.get();
}

void LinkList::Run::Add(std::string_view text) {
  if (text.empty()) {
    items.push_back(text);
    return;
  }
  std::memcpy(end, text.data(), text.size());
  items.emplace_back(end, text.size());
  end += text.size();
  bytes += text.size();
}

void LinkList::MergeLastRuns() {
  Run& a = runs_[runs_.size() - 2];
  Run& b = runs_.back();
  Run merged;
  merged.items.reserve(a.items.size() + b.items.size());
  merged.Open(a.bytes + b.bytes);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.items.size() && j < b.items.size()) {
    const int order = a.items[i].compare(b.items[j]);
    if (order < 0) {
      merged.Add(a.items[i++]);
    } else if (order > 0) {
      merged.Add(b.items[j++]);
    } else {
      merged.Add(a.items[i++]);
      ++j;
    }
  }
  for (; i < a.items.size(); ++i) merged.Add(a.items[i]);
  for (; j < b.items.size(); ++j) merged.Add(b.items[j]);
  runs_.pop_back();
  runs_.back() = std::move(merged);
}

void LinkList::MergeBatch(bool finish) {
  LinkList& batch = *batch_;
  SortTexts(batch.items_.data(), batch.items_.data() + batch.items_.size(), sortScratch_,
            sortScratchSize_);
  if (!batch.items_.empty()) {
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (std::size_t j = 0; j < batch.items_.size(); ++j) {
      if (j && batch.items_[j] == batch.items_[j - 1]) continue;
      bytes += batch.items_[j].size();
      ++count;
    }
    // The run takes the texts in their order, so that merging it later streams through them.
    Run run;
    run.items.reserve(count);
    run.Open(bytes);
    for (std::size_t j = 0; j < batch.items_.size(); ++j) {
      if (j && batch.items_[j] == batch.items_[j - 1]) continue;
      run.Add(batch.items_[j]);
    }
    runs_.push_back(std::move(run));
    // Runs of like size are merged, so that a link takes part in few merges and the runs
    // stay few.
    while (runs_.size() >= 2 &&
           runs_.back().items.size() * 2 >= runs_[runs_.size() - 2].items.size()) {
      MergeLastRuns();
    }
  }
  batch.Rewind();
  batchText_ = 0;
  if (finish) {
    // The runs' views are merged, not their texts: the texts stay where they are, so the
    // end of the search does not need the room for all of them twice. The mode began on an
    // empty list.
    std::size_t total = 0;
    for (const Run& run : runs_) total += run.items.size();
    items_.reserve(total);
    for (Run& run : runs_) {
      const auto middle = static_cast<std::ptrdiff_t>(items_.size());
      items_.insert(items_.end(), run.items.begin(), run.items.end());
      std::inplace_merge(items_.begin(), items_.begin() + middle, items_.end());
      run.items = {};
      if (run.block) blocks_.push_back(std::move(run.block));
    }
    runs_.clear();
    items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
    sortedCount_ = items_.size();
    ++version_;
    long_->SetUnique(false);
    std::unique_ptr<LinkList> longLinks = std::move(long_);
    batch_.reset();
    sortScratch_.reset();
    sortScratchSize_ = 0;
    Absorb(*longLinks);
  }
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

void LinkList::Rewind() {
  // Only a batch rewinds, and its texts are short: every block is a whole one.
  items_.clear();
  sortedCount_ = 0;
  for (LargeBlock& block : blocks_) spare_.push_back(std::move(block));
  blocks_.clear();
  free_ = blockStart_ = nullptr;
  freeSize_ = 0;
  ++version_;
}

void LinkList::ForgetItems() {
  items_.clear();
  sortedCount_ = 0;
  index_.clear();
  indexed_ = 0;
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
  index_.clear();
  indexed_ = 0;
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
  indexed_ = 0;
  ++version_;
}

void LinkList::DeleteAllItems() {
  batch_.reset();
  long_.reset();
  runs_.clear();
  batchesFrom_ = 0;
  batchText_ = 0;
  spare_.clear();
  sortScratch_.reset();
  sortScratchSize_ = 0;
  blockStart_ = nullptr;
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
