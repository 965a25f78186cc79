#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "extract/LargeBlock.h"
#include "extract/LinkLookup.h"
#include "extract/SortedRuns.h"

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
  // Every text inserted from now on begins with prefix (its bytes must outlive the insertions):
  // the pages of an archive scanned straight into the list of SOURCE<TAB>LINK pairs. Empty: none.
  void SetPrefix(std::string_view prefix) { prefix_ = prefix; }

  // Unique mode: every insertion first looks the text up, so that memory grows with the
  // distinct texts only. Leaving it drops the lookup.
  void SetUnique(bool unique);
  bool IsUnique() const { return unique_; }
  // Unique mode for millions of links, where a lookup per link misses the cache once the
  // table outgrows it. The lookup serves until lookupLinks distinct links are held (while the
  // table is small and most links found are duplicates, it is the cheaper way); from then on
  // links go to sorted runs (SortedRuns) with batches of about batchBytes. Long links are still
  // looked up. The items show once the mode is left (SetUnique), which merges what is left;
  // they are then sorted, not in the order of insertion. On a list that holds items already,
  // the lookup is used instead.
  void SetUniqueInBatches(std::size_t batchBytes, std::size_t lookupLinks);
  // Whether links now go into batches (no longer in the order of insertion).
  bool InBatches() const { return runs_ != nullptr; }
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
  // duplicate is simply not committed. Every byte a kept link's text takes is taken here.
  char* Reserve(std::size_t size);
  void Commit(std::size_t size);
  // Looks text up in unique mode; false (and nothing changes) when it is held already,
  // otherwise it is entered as the item about to be appended.
  bool EnterUnique(std::string_view text);
  // From the lookup to sorted runs; and back, with every text merged into the items.
  void BeginRuns();
  void EndRuns();

  mutable std::vector<std::string_view, LargeBlockAllocator<std::string_view>> items_;
  mutable std::size_t sortedCount_ = 0;  // items_[0, sortedCount_) are in order
  std::vector<LargeBlock> blocks_;
  char* free_ = nullptr;
  char* blockStart_ = nullptr;  // the start of the block free_ lies in
  std::size_t freeSize_ = 0;
  unsigned long long version_ = 0;
  bool unique_ = false;
  std::string_view prefix_;
  unsigned sortThreads_ = 0;
  std::size_t insertions_ = 0;
  bool ownBlock_ = false;  // the reserved room is a block of its own (a long text)
  // Unique mode: the items' texts, entered as they came. Deleting items leaves it behind
  // until the next insertion enters what is left again.
  LinkLookup lookup_;
  bool lookupBehind_ = false;
  // Unique mode in batches: the runs, once begun; until then, the items at which they begin.
  std::unique_ptr<SortedRuns> runs_;
  std::size_t runsFrom_ = 0;
  std::size_t batchBytes_ = 0;
};

}  // namespace linkrake
