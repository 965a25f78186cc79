#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "extract/LargeBlock.h"

namespace linkrake {

// Distinct texts kept as sorted runs, for millions of links: once a lookup table outgrows the
// cache every lookup misses it, so links are gathered in a batch of about batchBytes (texts
// and views) instead, which is sorted and rid of its duplicates while it is in the cache, and
// kept as a run with its texts in its order; runs of like size are merged, duplicates
// dropped, so memory follows the distinct texts and a text takes part in few merges.
class SortedRuns {
 public:
  // Texts longer than this do not belong here: links sharing thousands of bytes (a line with
  // a link every few bytes) would be compared again and again.
  static constexpr std::size_t kLongestText = 256;

  explicit SortedRuns(std::size_t batchBytes);
  SortedRuns(const SortedRuns&) = delete;
  SortedRuns& operator=(const SortedRuns&) = delete;

  // Adds texts that are sorted and distinct already, as a run of their own.
  void AddRun(const std::string_view* begin, const std::string_view* end);
  // Adds a + b + c (at most kLongestText bytes) to the batch.
  void Add(std::string_view a, std::string_view b, std::string_view c);
  // Every text once, in order; the blocks they lie in go to `blocks`. Nothing is left here.
  std::vector<std::string_view> TakeAll(std::vector<LargeBlock>& blocks);

 private:
  // A sorted batch or several merged, without duplicates, its texts in its order in one block.
  struct Run {
    void Open(std::size_t size);
    void Add(std::string_view text);
    std::vector<std::string_view, LargeBlockAllocator<std::string_view>> items;
    LargeBlock block;
    char* end = nullptr;
    std::size_t bytes = 0;
  };
  void CloseBatch();
  void MergeLastRuns();

  std::size_t limit_;
  LargeBlock batchText_;  // written again from its start for every batch
  std::size_t batchUsed_ = 0;
  std::vector<std::string_view> batch_;
  LargeBlock sortScratch_;
  std::size_t sortScratchSize_ = 0;
  // Each run holds more than twice the texts of the one after it.
  std::vector<Run> runs_;
};

}  // namespace linkrake
