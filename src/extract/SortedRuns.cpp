/*
 * Gathers texts into a batch block, sorts and de-duplicates each batch when it fills, and copies
 * it into a run with its own block. Runs are merged so that each one holds more than twice the
 * texts of the next. TakeAll closes the last batch, merges the runs' views without moving texts,
 * and hands the blocks to the caller. TakeAll releases the batch block, so Add cannot be used
 * after it.
 */
#include "extract/SortedRuns.h"

#include <algorithm>
#include <cstring>

#include "extract/TextSort.h"

namespace linkrake {
namespace {
// What a batch counts for each text besides its bytes: its view.
constexpr std::size_t kViewBytes = sizeof(std::string_view);
}  // namespace

// Before any Add, batchUsed_ stays below limit_, so one more text of up to kLongestText bytes
// always fits. The minimum of 1 makes a zero limit close the batch after every text.
SortedRuns::SortedRuns(std::size_t batchBytes) : limit_(std::max<std::size_t>(batchBytes, 1)) {
  // A batch closes once it reaches the limit: its texts never take more than that and one text.
  batchText_ = AllocateLargeBlock(limit_ + kLongestText);
}

void SortedRuns::Run::Open(std::size_t size) {
  // If all texts are empty, size is 0, the block stays null, and Add never copies through end.
  if (size) block = AllocateLargeBlock(size);
  end = block.get();
}

void SortedRuns::Run::Add(std::string_view text) {
  if (text.empty()) {
    items.push_back(text);
    return;
  }
  // Open reserved exactly the sum of all text sizes, so end never runs past the block.
  std::memcpy(end, text.data(), text.size());
  items.emplace_back(end, text.size());
  end += text.size();
  bytes += text.size();
}

void SortedRuns::AddRun(const std::string_view* begin, const std::string_view* end) {
  if (begin == end) return;
  Run run;
  std::size_t bytes = 0;
  for (const std::string_view* at = begin; at != end; ++at) bytes += at->size();
  run.items.reserve(static_cast<std::size_t>(end - begin));
  run.Open(bytes);
  for (const std::string_view* at = begin; at != end; ++at) run.Add(*at);
  runs_.push_back(std::move(run));
}

void SortedRuns::Add(std::string_view a, std::string_view b, std::string_view c) {
  char* at = batchText_.get() + batchUsed_;
  if (!a.empty()) std::memcpy(at, a.data(), a.size());
  if (!b.empty()) std::memcpy(at + a.size(), b.data(), b.size());
  if (!c.empty()) std::memcpy(at + a.size() + b.size(), c.data(), c.size());
  const std::size_t size = a.size() + b.size() + c.size();
  batch_.emplace_back(at, size);
  batchUsed_ += size;
  // Views count toward the limit too. For example, with 16-byte views, 1000 texts of 40 bytes
  // count as 56000.
  if (batchUsed_ + batch_.size() * kViewBytes >= limit_) CloseBatch();
}

void SortedRuns::CloseBatch() {
  if (batch_.empty()) return;
  SortTexts(batch_.data(), batch_.data() + batch_.size(), sortScratch_, sortScratchSize_);
  // After sorting, equal texts are adjacent, so unique leaves each run distinct.
  const auto last = std::unique(batch_.begin(), batch_.end());
  AddRun(batch_.data(), batch_.data() + (last - batch_.begin()));
  batch_.clear();
  batchUsed_ = 0;
  // Merging continues while the newest run holds at least half the texts of the one before it. For
  // example, runs of 1000 and 500 merge, but runs of 1000 and 400 do not.
  while (runs_.size() >= 2 &&
         runs_.back().items.size() * 2 >= runs_[runs_.size() - 2].items.size()) {
    MergeLastRuns();
  }
}

void SortedRuns::MergeLastRuns() {
  Run& a = runs_[runs_.size() - 2];
  Run& b = runs_.back();
  Run merged;
  merged.items.reserve(a.items.size() + b.items.size());
  merged.Open(a.bytes + b.bytes);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.items.size() && j < b.items.size()) {
    // An equal text is taken once from a and skipped in b, so the merged run stays distinct.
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
  // The merged run has its own copies, so the blocks of a and b can be freed as the runs are
  // replaced.
  runs_.pop_back();
  runs_.back() = std::move(merged);
}

std::vector<std::string_view> SortedRuns::TakeAll(std::vector<LargeBlock>& blocks) {
  CloseBatch();
  // The runs' views are merged, not their texts: the texts stay where they are, so the end of
  // a search does not need the room for all of them twice.
  std::size_t total = 0;
  for (const Run& run : runs_) total += run.items.size();
  std::vector<std::string_view> all;
  all.reserve(total);
  for (Run& run : runs_) {
    const auto middle = static_cast<std::ptrdiff_t>(all.size());
    all.insert(all.end(), run.items.begin(), run.items.end());
    // The texts gathered so far are sorted and so is each run, so one merge per run keeps the
    // whole list sorted.
    std::inplace_merge(all.begin(), all.begin() + middle, all.end());
    run.items = {};
    // The blocks go to the caller because the returned views still point into them.
    if (run.block) blocks.push_back(std::move(run.block));
  }
  runs_.clear();
  // Runs are distinct within themselves but may share texts with each other, so duplicates are
  // dropped here.
  all.erase(std::unique(all.begin(), all.end()), all.end());
  batchText_.reset();
  sortScratch_.reset();
  sortScratchSize_ = 0;
  return all;
}

}  // namespace linkrake
