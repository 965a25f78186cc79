#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/FolderWalk.h"
#include "extract/LinkList.h"
#include "extract/LinkScanner.h"
#include "extract/Passes.h"

namespace linkrake {

// What searching one file gave, handed over in the order the files were added.
struct FileOutcome {
  FileOutcome() = default;
  FileOutcome(FileOutcome&& other) noexcept;
  FileOutcome& operator=(FileOutcome&& other) noexcept;
  ~FileOutcome();

  std::string path;
  std::string failure;   // "PATH: reason" when the file could not be searched; else empty
  std::size_t caps = 0;  // passes that stopped at the cap, in the order of the lines
  std::uint64_t length = 0;
  // Open when the file is for the caller to search, in its turn: a large file (cut into
  // pieces on every core; compressed, inflated on one thread while another scans), or one
  // that is not a plain file.
  int deferred = -1;
  // With links kept in order: the file's links as found, the excluded ones left out, one
  // after the other in `links`, each ending at its entry of `ends`.
  std::string links;
  std::vector<std::size_t> ends;
  // An input that is not a file (standard input, a downloaded page): run in its turn.
  std::function<void()> step;
};

// Searches many files at once, one per core, as they are found: each file is opened relative
// to its folder, looked at once (fstat) and read whole into its thread's buffer, which serves
// every file that thread searches; only large files are left to be mapped. The outcomes come
// back in the order the files were added, on the calling thread, so that messages and (with
// links in order) the links come out as if the files had been searched one after the other.
//
// Sorted: each thread keeps the links of its files in a list of its own (duplicates dropped
// there as they come, when asked); Finish joins them. In order: each file's links travel with
// its outcome, for the caller to write.
class ManyFileSearch {
 public:
  struct Setup {
    Passes passes = Passes::All();
    std::string base;
    bool removeDuplicates = true;
    bool inOrder = false;   // the links travel with the outcomes (--unsorted)
    std::string exclusion;  // the exclusion pattern, "*" taken out; used when excluding
    bool excluding = false;
    bool decompress = false;      // every file is gzip data
    bool resolveTargets = false;  // relative anchor targets resolved as a browser does
    unsigned threads = 0;         // 0: one for every core
    std::size_t largeFile = kLargeFile;
    std::size_t inFlight = 0;  // outcomes held at most before adding waits; 0: the default
  };
  // Files above this are mapped and cut into pieces rather than read whole.
  static constexpr std::size_t kLargeFile = std::size_t{1} << 20;
  // Compressed files above this are left to the caller, which inflates them on a thread of
  // their own.
  static constexpr std::size_t kLargeCompressed = std::size_t{256} << 10;

  ManyFileSearch(Setup setup, std::function<void(FileOutcome&)> commit);
  ~ManyFileSearch();
  ManyFileSearch(const ManyFileSearch&) = delete;
  ManyFileSearch& operator=(const ManyFileSearch&) = delete;

  // A file by its name in folder (null: name is a path from the current folder); path names
  // it in messages. A file that is named, not found by a walk, is reported also when it is a
  // folder or not a plain file is searched in its turn.
  void AddFile(FolderRef folder, std::string name, std::string path);
  // Something to run on the calling thread in its turn (a message, another kind of input).
  void AddStep(std::function<void()> step);
  // Waits for every file and hands every outcome over; sorted, the links of all go into list
  // (each thread's sorted, the pieces merged: duplicates between threads stay for the caller).
  void Finish(LinkList& list);

 private:
  struct Slot {
    FolderRef folder;
    std::string name;
    FileOutcome outcome;
    bool done = false;
  };
  void Add(Slot slot);
  // Hands over the outcomes at the front that are done; waits while more than keep are held.
  void Drain(std::size_t keep);
  void Work(std::size_t worker);
  struct Scratch;
  void Search(Slot& slot, Scratch& scratch, LinkList& list);
  // Scans what the line reader reads and, in order, moves the links to the outcome.
  void Scan(FileOutcome& outcome, LinkList& list, const std::function<bool(CLinkScanner&)>& read);
  void Stop();

  Setup setup_;
  std::function<void(FileOutcome&)> commit_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable slotDone_;
  std::deque<Slot> slots_;  // from the oldest not yet handed over
  std::size_t base_ = 0;    // the number of the slot at the front
  std::size_t next_ = 0;    // the number of the next slot a thread takes
  std::size_t added_ = 0;
  bool closing_ = false;
  bool committerWaits_ = false;
  std::vector<std::unique_ptr<LinkList>> lists_;  // one for each thread, sorted mode
  std::vector<std::exception_ptr> errors_;
  std::vector<std::thread> threads_;
};

}  // namespace linkrake
