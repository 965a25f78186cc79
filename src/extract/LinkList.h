#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "extract/LargeBlock.h"

namespace linkrake {

// The search results: texts kept in ascending byte order (unsigned bytes), equal texts side
// by side, whatever order they were inserted in. Built for millions of links: texts live in a
// few large blocks, insertions are appended and sorted once when the order is next needed,
// and the filters run as single linear passes.
class LinkList {
 public:
  LinkList() = default;
  LinkList(const LinkList&) = delete;
  LinkList& operator=(const LinkList&) = delete;

  // Adds one item at its sorted place.
  void InsertItem(std::string_view text) { InsertJoined({}, {}, text); }
  // Adds the item a + b + c without building the joined text elsewhere first. In unique mode
  // a text the list already holds is dropped at once and takes no memory.
  void InsertJoined(std::string_view a, std::string_view b, std::string_view c);

  // Unique mode: every insertion first looks the text up, so that memory grows with the
  // distinct texts only. Leaving it drops the lookup table.
  void SetUnique(bool unique);
  bool IsUnique() const { return unique_; }
  // Unique mode for millions of links, where a lookup per link misses the cache once the
  // table outgrows it. The lookup serves until lookupLinks distinct links are held (while the
  // table is small and most links found are duplicates, it is the cheaper way); from then on
  // links are gathered in a batch of about batchBytes (texts and views),
  // which is sorted and rid of its duplicates while it is in the cache, and kept as a sorted
  // run with its texts in order; runs of like size are merged, duplicates dropped, so memory
  // follows the links kept. Long links are still looked up one by one. The items show once
  // the mode is left (SetUnique), which merges what is left; they are then sorted, not in the
  // order of insertion. On a list that holds items already, the lookup is used instead.
  void SetUniqueInBatches(std::size_t batchBytes, std::size_t lookupLinks);
  // Whether links now go into batches (no longer in the order of insertion).
  bool InBatches() const { return batch_ != nullptr; }
  // Insertions since the list was last emptied, the duplicates unique mode dropped included.
  std::size_t Insertions() const { return insertions_; }

  // Sorts what was inserted since the last sort; a list kept in several pieces on several
  // threads can so be sorted by each of them before the pieces are joined.
  void Sort() const { Settle(); }
  // How many threads a sort may use: 0 (the default) one for every core. A list that is one of
  // several sorted at once keeps to one.
  void SetSortThreads(unsigned threads);
  // Takes over every item of other with the memory their texts live in; other is left empty.
  // Duplicates between the two stay (the duplicate filter takes them out).
  void Absorb(LinkList& other);
  // Forgets the items inserted after the first count (their memory stays with the list).
  void TruncateInserted(std::size_t count);
  // The item inserted index-th since the list was last sorted (no sorting on the way): for
  // handing links on in the order they were found.
  std::string_view InsertedText(std::size_t index) const { return items_[index]; }
  // Forgets every item and reuses the memory their texts took; Insertions() still counts them.
  void ForgetItems();

  std::size_t GetItemCount() const { return items_.size(); }
  // The item's text; empty at or past the end.
  std::string_view GetItemText(std::size_t index) const;
  void DeleteItem(std::size_t index);
  void DeleteAllItems();

  // Deletes every item that has the same text as the item before it.
  void RemoveAdjacentDuplicates();
  // Deletes every item whose text satisfies the predicate; the rest keep their order.
  template <class Predicate>
  void RemoveIf(Predicate&& remove) {
    Settle();
    std::size_t kept = 0;
    for (std::string_view text : items_) {
      if (!remove(text)) items_[kept++] = text;
    }
    Shrink(kept);
  }

  // Bumped by every change; views use it to notice that they must refresh.
  unsigned long long Version() const { return version_; }

 private:
  void Settle() const;
  void Shrink(std::size_t count);
  // Room for size bytes; Commit takes them. A text written there and then found to be a
  // duplicate is simply not committed.
  char* Reserve(std::size_t size);
  void Commit(std::size_t size);
  // Looks text up in unique mode; false (and nothing changes) when it is held already,
  // otherwise it is entered as the item about to be appended.
  bool EnterUnique(std::string_view text);
  void RebuildIndex();
  void InsertIntoBatch(std::string_view a, std::string_view b, std::string_view c);
  // Turns the batch into a run; with finish, merges every run and the long links into the
  // items, and the mode ends.
  void MergeBatch(bool finish);
  // Merges the last run into the one before it.
  void MergeLastRuns();
  // Leaves the lookup for batches.
  void BeginBatches();
  // Forgets every item and keeps the blocks for the next texts.
  void Rewind();

  mutable std::vector<std::string_view, LargeBlockAllocator<std::string_view>> items_;
  mutable std::size_t sortedCount_ = 0;  // items_[0, sortedCount_) are in order
  std::vector<LargeBlock> blocks_;
  char* free_ = nullptr;
  char* blockStart_ = nullptr;  // the start of the block free_ lies in
  std::size_t freeSize_ = 0;
  unsigned long long version_ = 0;
  bool unique_ = false;
  unsigned sortThreads_ = 0;
  std::size_t insertions_ = 0;
  // Open addressing: each slot points at a text in the store, with its size and the upper
  // half of its hash, so that a lookup touches the text only when the hashes agree. A free
  // slot has no text. Rebuilt whenever items are deleted.
  struct Slot {
    const char* text = nullptr;
    std::uint32_t size = 0;
    std::uint32_t tag = 0;
  };
  std::vector<Slot, LargeBlockAllocator<Slot>> index_;
  mutable std::size_t indexed_ = 0;  // items entered into index_
  int slotBits_ = 0;                 // index_ has 2^slotBits_ slots
  bool ownBlock_ = false;            // the reserved room is a block of its own (a long text)
  // Batch mode: the batch (its texts reused for the next), the long links, and the limit.
  std::unique_ptr<LinkList> batch_;
  std::unique_ptr<LinkList> long_;
  std::size_t batchText_ = 0;
  std::size_t batchLimit_ = 0;
  std::size_t batchesFrom_ = 0;    // batches begin at this many items; 0: never
  std::vector<LargeBlock> spare_;  // blocks a rewound batch writes into again
  // A sorted batch or several merged, without duplicates, its texts in its order in one block.
  struct Run {
    // Room for size bytes of texts, then the texts in order.
    void Open(std::size_t size);
    void Add(std::string_view text);
    std::vector<std::string_view, LargeBlockAllocator<std::string_view>> items;
    LargeBlock block;
    char* end = nullptr;
    std::size_t bytes = 0;
  };
  // Each run holds more than twice the links of the one after it.
  std::vector<Run> runs_;
  LargeBlock sortScratch_;
  std::size_t sortScratchSize_ = 0;
};

}  // namespace linkrake
