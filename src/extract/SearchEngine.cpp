#include "extract/SearchEngine.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "extract/Filters.h"
#include "extract/LineReader.h"
#include "extract/LinkScanner.h"
#include "extract/MemoryBudget.h"
#include "extract/Messages.h"

namespace linkrake {
namespace {

// The scanner's one message, the cap, counted and passed on.
class CapCounter : public IMessageSink {
 public:
  explicit CapCounter(ISearchEvents* events = nullptr) : events_(events) {}
  void ShowMessage(std::string_view, MessageIcon) override {
    ++caps;
    if (events_) events_->OnLineCapped();
  }
  std::size_t caps = 0;

 private:
  ISearchEvents* events_;
};

// One piece of the input for one thread: whole lines, from a line's start to just after a
// line break (the last piece: to the end).
struct Chunk {
  std::size_t begin = 0;
  std::size_t end = 0;
  // Filled in by the thread that scans it.
  std::size_t worker = 0;
  std::size_t firstItem = 0;  // the worker's item count when the chunk began
  std::size_t found = 0;
  std::size_t caps = 0;
  bool endsInput = false;  // a 0x1A in it ends the input
  bool scanned = false;
};

std::vector<Chunk> CutIntoChunks(std::string_view bytes, std::size_t size) {
  std::vector<Chunk> chunks;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.size();
    if (bytes.size() - pos > size) {
      // The piece ends after the first line break from its nominal end on; a line longer
      // than a piece stays with the piece it begins in.
      const std::size_t from = pos + size - 1;
      const void* lf = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
      if (lf) end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    }
    chunks.push_back({pos, end});
    pos = end;
  }
  return chunks;
}

bool IsOutOfMemory(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string_view FailureMessage(SearchStatus status) {
  switch (status) {
    case SearchStatus::InputChanged:
      return kInputChangedMessage;
    case SearchStatus::OutOfMemory:
      return kOutOfMemoryMessage;
    case SearchStatus::ReadFailed:
    case SearchStatus::Done:
      break;
  }
  return kOpenFailedMessage;
}

CSearchEngine::CSearchEngine(SearchOptions options, ISearchEvents& events, SearchTuning tuning)
    : options_(std::move(options)), tuning_(tuning), events_(events), progress_(events) {}

unsigned CSearchEngine::Threads() const {
  return tuning_.threads ? tuning_.threads : std::thread::hardware_concurrency();
}

SearchResult CSearchEngine::Run(SearchInput& input, LinkList& list) {
  SearchResult result;
  list.DeleteAllItems();
  progress_.Start(input.Length());
  try {
    // Set once the list's earlier links are gone, so that the default sees what they held free.
    const MemoryBudget budget(options_.maxMemory);
    MakeUnique(list);
    result.status = Scan(input, list, result);
    list.SetUnique(false);
    if (result.status == SearchStatus::Done && !input.StayedUnchanged()) {
      result.status = SearchStatus::InputChanged;
    }
    if (result.status != SearchStatus::Done || options_.onLink) {
      list.DeleteAllItems();
      if (options_.onLink) {
        progress_.AdvanceProgress(20000);  // no filters run after the reading
      }
      return result;
    }
    if (options_.removeDuplicates) {
      RemoveDuplicateLinks(list, progress_, result.found);
    } else {
      progress_.AdvanceProgress(10000);
    }
    if (options_.excludeOn && !options_.exclusion.empty()) {
      RemoveExcludedLinks(list, options_.exclusion, progress_);
    } else {
      progress_.AdvanceProgress(10000);
    }
    // Sorted here, while the budget holds, and not later by whoever reads the first item.
    list.Sort();
    result.count = list.GetItemCount();
  } catch (const std::bad_alloc&) {
    list.SetUnique(false);
    list.DeleteAllItems();
    result.status = SearchStatus::OutOfMemory;
  } catch (const std::length_error&) {
    list.SetUnique(false);
    list.DeleteAllItems();
    result.status = SearchStatus::OutOfMemory;
  }
  return result;
}

void CSearchEngine::MakeUnique(LinkList& list) const {
  if (options_.removeDuplicates && !options_.onLink) {
    list.SetUniqueInBatches(tuning_.batchBytes ? tuning_.batchBytes : kDefaultBatch,
                            tuning_.lookupLinks ? tuning_.lookupLinks : kDefaultLookupLinks);
  } else {
    list.SetUnique(options_.removeDuplicates);
  }
}

SearchStatus CSearchEngine::Scan(SearchInput& input, LinkList& list, SearchResult& result) {
  if (input.InMemory()) {
    const std::size_t chunk = tuning_.chunkSize ? tuning_.chunkSize : kDefaultChunk;
    const unsigned threads = Threads();
    if (threads > 1 && input.Bytes().size() > chunk && !options_.onLink) {
      return ScanInParallel(input.Bytes(), threads, list, result);
    }
  }
  return ScanOnOneThread(input, list, result);
}

SearchStatus CSearchEngine::ScanOnOneThread(SearchInput& input, LinkList& list,
                                            SearchResult& result) {
  const Passes passes = options_.passes;
  const std::string& base = options_.base;
  CapCounter caps(&events_);
  LinkResolver resolver;
  CLinkScanner scanner(list, caps, options_.resolveTargets ? &resolver : nullptr);
  // Handing links on as they come: the new items of each line, in the order they were found.
  const std::string pattern = options_.excludeOn ? MakeExclusionPattern(options_.exclusion) : "";
  const bool excluding = options_.excludeOn && !options_.exclusion.empty();
  std::size_t handed = 0;
  auto handOn = [&] {
    if (!options_.onLink) return;
    const std::size_t count = list.GetItemCount();
    for (std::size_t i = handed; i < count; ++i) {
      const std::string_view link = list.InsertedText(i);
      if (excluding && link.find(pattern) != std::string_view::npos) continue;
      options_.onLink(link);
      ++result.count;
    }
    handed = count;
    // Without duplicates to tell apart, nothing needs keeping.
    if (!options_.removeDuplicates && count != 0) {
      list.ForgetItems();
      handed = 0;
    }
  };
  // Only the lines that may hold a link are found at all, watched or not; a watched bar
  // moves by the bytes done, piece by piece.
  auto scan = [&](std::string_view line, bool) {
    scanner.ScanLine(line, passes, base);
    handOn();
  };
  const bool watched = options_.watchProgress;
  bool readAll = true;
  if (input.InMemory()) {
    const std::string_view bytes = input.Bytes();
    const std::size_t piece = watched ? kProgressPiece : bytes.size();
    for (std::size_t pos = 0;;) {
      const std::size_t end = bytes.size() - pos > piece ? pos + piece : bytes.size();
      const bool last = end == bytes.size();
      const SplitEnd split = SplitLines<true>(bytes.data() + pos, end - pos, last, scan);
      if (split.endOfInput || last) break;
      pos += split.rest;
      if (watched) progress_.SetReadBytes(pos);
    }
  } else {
    LineReader reader(input.Source());
    reader.ReadAhead(Threads() > 1 && input.WorthReadingAhead());
    readAll = reader.ForEachLinkLine([&](std::string_view line) { scan(line, true); },
                                     [&](std::uint64_t done) {
                                       if (watched) progress_.SetReadBytes(done);
                                     });
  }
  if (watched && readAll) progress_.SetReadBytes(input.Length());
  result.found = list.Insertions();
  result.cappedPasses = caps.caps;
  return readAll ? SearchStatus::Done : SearchStatus::ReadFailed;
}

SearchStatus CSearchEngine::AddLinks(std::string_view bytes, std::string_view base,
                                     LinkList& list) {
  try {
    CapCounter caps(&events_);
    LinkResolver resolver;
    CLinkScanner scanner(list, caps, options_.resolveTargets ? &resolver : nullptr);
    const Passes passes = options_.passes;
    SplitLines<true>(bytes.data(), bytes.size(), true,
                     [&](std::string_view line, bool) { scanner.ScanLine(line, passes, base); });
  } catch (const std::bad_alloc&) {
    return SearchStatus::OutOfMemory;
  } catch (const std::length_error&) {
    return SearchStatus::OutOfMemory;
  }
  return SearchStatus::Done;
}

SearchStatus CSearchEngine::ScanInParallel(std::string_view bytes, unsigned threads, LinkList& list,
                                           SearchResult& result, std::size_t inputLength) {
  // Reading the input again, the bar has passed these bytes already and stays where it is.
  const bool again = inputLength != 0;
  if (!again) inputLength = bytes.size();
  const std::size_t chunkSize = tuning_.chunkSize ? tuning_.chunkSize : kDefaultChunk;
  std::vector<Chunk> chunks = CutIntoChunks(bytes, chunkSize);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunks.size()));

  std::vector<LinkList> lists(threads);
  for (LinkList& own : lists) {
    MakeUnique(own);
    own.SetSortThreads(1);  // the threads each sort their own list at once
  }
  std::vector<std::exception_ptr> errors(threads);
  std::atomic<std::size_t> stopAfter{chunks.size()};  // no chunk past a 0x1A is needed
  std::atomic<std::uint64_t> bytesDone{0};
  std::atomic<bool> failed{false};
  const Passes passes = options_.passes;
  const std::string& base = options_.base;

  // The chunks are dealt out in turn (chunks are small, so the threads finish close together);
  // a thread's links go to a list of its own, in the order of its chunks, so that those past
  // the input's end can be cut off again.
  auto work = [&](std::size_t worker) {
    try {
      LinkList& own = lists[worker];
      CapCounter caps;
      LinkResolver resolver;
      CLinkScanner scanner(own, caps, options_.resolveTargets ? &resolver : nullptr);
      for (std::size_t index = worker; index < chunks.size(); index += threads) {
        if (failed.load(std::memory_order_relaxed)) break;
        if (tuning_.stopAtEndOfInput && index > stopAfter.load()) break;
        Chunk& chunk = chunks[index];
        chunk.worker = worker;
        chunk.scanned = true;
        chunk.firstItem = own.GetItemCount();
        const std::size_t insertionsBefore = own.Insertions();
        const std::size_t capsBefore = caps.caps;
        const std::string_view piece = bytes.substr(chunk.begin, chunk.end - chunk.begin);
        const bool last = index + 1 == chunks.size();
        chunk.endsInput =
            SplitLines<true>(piece.data(), piece.size(), last, [&](std::string_view line, bool) {
              scanner.ScanLine(line, passes, base);
            }).endOfInput;
        if (chunk.endsInput) {
          std::size_t stop = stopAfter.load();
          while (index < stop && !stopAfter.compare_exchange_weak(stop, index)) {
          }
        }
        chunk.found = own.Insertions() - insertionsBefore;
        chunk.caps = caps.caps - capsBefore;
        bytesDone.fetch_add(piece.size(), std::memory_order_relaxed);
        if (worker == 0 && !again) {
          progress_.SetReadBytes(bytesDone.load(std::memory_order_relaxed));
        }
      }
    } catch (...) {
      errors[worker] = std::current_exception();
      failed.store(true);
    }
  };

  // The calling thread works too: it is the one that may move the bar.
  auto runOnAll = [&](auto&& task) {
    std::vector<std::thread> helpers;
    std::vector<std::size_t> left;  // workers no thread could be started for
    for (unsigned worker = 1; worker < threads; ++worker) {
      try {
        helpers.emplace_back(task, std::size_t{worker});
      } catch (const std::system_error&) {
        left.push_back(worker);
      }
    }
    task(std::size_t{0});
    for (const std::size_t worker : left) task(worker);  // the same work, later
    for (std::thread& helper : helpers) helper.join();
  };
  runOnAll(work);
  for (const std::exception_ptr& error : errors) {
    if (!error) continue;
    if (IsOutOfMemory(error)) return SearchStatus::OutOfMemory;
    std::rethrow_exception(error);
  }

  // Every chunk up to the one that ends the input has been scanned; what came after goes.
  const std::size_t lastChunk = std::min(stopAfter.load(), chunks.size() - 1);
  std::vector<std::size_t> keepItems(threads, static_cast<std::size_t>(-1));
  bool scannedPastEnd = false;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const Chunk& chunk = chunks[i];
    if (i <= lastChunk) {
      result.found += chunk.found;
      result.cappedPasses += chunk.caps;
    } else if (chunk.scanned && keepItems[chunk.worker] == static_cast<std::size_t>(-1)) {
      keepItems[chunk.worker] = chunk.firstItem;
      scannedPastEnd = true;
    }
  }
  const bool anyInBatches =
      std::any_of(lists.begin(), lists.end(), [](const LinkList& own) { return own.InBatches(); });
  if (scannedPastEnd && anyInBatches) {
    // Lists merged in batches are no longer in the order of the chunks, so what was found
    // past the end cannot be cut off: the input up to its end is read again (a 0x1A in a
    // large input with millions of links is rare). Its chunks are the same, and no chunk
    // follows the last.
    result.found = 0;
    result.cappedPasses = 0;
    lists.clear();
    return ScanInParallel(bytes.substr(0, chunks[lastChunk].end), threads, list, result,
                          inputLength);
  }
  for (unsigned worker = 0; worker < threads; ++worker) {
    lists[worker].SetUnique(false);
    lists[worker].TruncateInserted(keepItems[worker]);
  }
  progress_.SetReadBytes(inputLength);
  for (std::size_t i = 0; i < result.cappedPasses; ++i) events_.OnLineCapped();

  // Each thread sorts its own list; joining sorted lists is one merge each.
  errors.assign(threads, nullptr);
  runOnAll([&](std::size_t worker) {
    try {
      lists[worker].Sort();
    } catch (...) {
      errors[worker] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors) {
    if (!error) continue;
    if (IsOutOfMemory(error)) return SearchStatus::OutOfMemory;
    std::rethrow_exception(error);
  }
  for (LinkList& own : lists) list.Absorb(own);
  return SearchStatus::Done;
}

}  // namespace linkrake
