#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "extract/LinkList.h"
#include "extract/Passes.h"
#include "extract/Progress.h"
#include "extract/SearchInput.h"

namespace linkrake {

// What a search is asked to do.
struct SearchOptions {
  Passes passes = Passes::All();
  std::string base;  // the base location, already completed by the base rule
  bool removeDuplicates = true;
  // Relative anchor targets resolved against the base as a browser resolves them (RFC 3986),
  // in place of the base, "/" and the target put together.
  bool resolveTargets = false;
  bool excludeOn = false;
  std::string exclusion;  // the exclusion text, "*" still in it
  // Whether somebody watches the bar while the input is read: it then moves by the bytes
  // done. Watched or not, the lines that cannot hold a link are skipped unseen.
  bool watchProgress = true;
  // When set, each link goes to it at once, in the order of the input, and the list is left
  // empty: duplicates (when removed) and excluded links never reach it, and nothing is kept
  // but what tells duplicates apart. One thread reads; the count is that of the links handed
  // on. For a tool that writes links as it finds them.
  std::function<void(std::string_view)> onLink;
  // What the links kept and the search's own buffers may take, in bytes (MemoryBudget.h); past
  // it the search ends as out of memory. 0: the budget in force, or the default.
  std::size_t maxMemory = 0;
};

// How the engine cuts up its work. Its own values serve every caller; tests choose others to
// put chunk borders everywhere and to drive every path on a small input.
struct SearchTuning {
  unsigned threads = 0;       // 0: one for every core
  std::size_t chunkSize = 0;  // bytes a thread takes at a time; 0: the engine's own
  // Threads stop taking chunks once one of them holds the end of the input (a 0x1A). Tests
  // let them go on, so that what they find past the end must always be dropped again.
  bool stopAtEndOfInput = true;
  // With duplicates removed and no onLink: a thread tells duplicates apart by lookup until it
  // holds lookupLinks links, then gathers batches of batchBytes (text and views) that it sorts
  // and merges; 0: the engine's own.
  std::size_t lookupLinks = 0;
  std::size_t batchBytes = 0;
};

// What the engine tells while it works, besides the bar.
class ISearchEvents : public IProgressBar {
 public:
  // A pass over one line stopped at the cap of links. Called once for every such pass, in the
  // order of the lines (after the reading when several threads read).
  virtual void OnLineCapped() = 0;
};

enum class SearchStatus {
  Done,
  ReadFailed,    // the input could not be read to its end
  InputChanged,  // the file was shortened or written to while it was read
  OutOfMemory,
};

struct SearchResult {
  SearchStatus status = SearchStatus::Done;
  std::size_t count = 0;         // links in the list
  std::size_t found = 0;         // links found, duplicates included
  std::size_t cappedPasses = 0;  // passes that stopped at the cap
};

// The message that tells a user why a search did not end with a list.
std::string_view FailureMessage(SearchStatus status);

// The search itself: reads the input, scans every line, drops or keeps duplicates, applies the
// exclusion filter and leaves the links sorted in the list. Anything but Done leaves the list
// empty: half a list must never pass for the whole.
class CSearchEngine {
 public:
  static constexpr std::size_t kDefaultChunk = std::size_t{512} << 10;
  // Read on one thread, a watched bar moves after each piece of this many bytes of an input
  // in memory (and after each block of one that is read).
  static constexpr std::size_t kProgressPiece = std::size_t{64} << 10;
  // Small enough that a batch and its sort stay in a core's cache.
  static constexpr std::size_t kDefaultBatch = std::size_t{256} << 10;
  // About where the lookup table stops fitting a core's cache.
  static constexpr std::size_t kDefaultLookupLinks = std::size_t{1} << 16;

  CSearchEngine(SearchOptions options, ISearchEvents& events, SearchTuning tuning = {});

  // Sets the bar's range and start (its scale from the input's length), then searches.
  SearchResult Run(SearchInput& input, LinkList& list);
  // For many small inputs that make one list (the pages of an archive): scans bytes on this
  // thread with base in place of the options' base, adding each link to list after those it
  // holds, in the list's own unique mode. No bar, no list emptied or sorted, no filter run: the
  // options must not hand links on or exclude any. What cannot be added for want of memory
  // ends it as OutOfMemory, the list then holding part of the input's links.
  SearchStatus AddLinks(std::string_view bytes, std::string_view base, LinkList& list);
  // The bar to its end: the last step of a search, once its count is shown.
  void FinishProgress() { progress_.Finish(); }

 private:
  SearchStatus Scan(SearchInput& input, LinkList& list, SearchResult& result);
  SearchStatus ScanOnOneThread(SearchInput& input, LinkList& list, SearchResult& result);
  // Unique mode for a list the scan fills: in batches, unless links are handed on in order.
  void MakeUnique(LinkList& list) const;
  // inputLength: when bytes is the beginning of the input read again, the whole input's length.
  SearchStatus ScanInParallel(std::string_view bytes, unsigned threads, LinkList& list,
                              SearchResult& result, std::size_t inputLength = 0);
  unsigned Threads() const;

  SearchOptions options_;
  SearchTuning tuning_;
  ISearchEvents& events_;
  ProgressTracker progress_;
};

}  // namespace linkrake
