#include "cli/ManyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include "cli/CliInput.h"
#include "cli/GzipByteSource.h"
#include "extract/LineReader.h"
#include "extract/LinkScanner.h"
#include "extract/Messages.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"

namespace linkrake {
namespace {

// The scanner's one message, the cap, counted.
class CapCounter : public IMessageSink {
 public:
  void ShowMessage(std::string_view, MessageIcon) override { ++caps; }
  std::size_t caps = 0;
};

// A byte source that stands for another, changed from file to file, so that one line reader
// with its buffer serves every compressed file a thread searches.
class SourceInTurn : public IByteSource {
 public:
  std::size_t Read(char* into, std::size_t size) override { return to->Read(into, size); }
  bool Failed() const override { return to->Failed(); }
  IByteSource* to = nullptr;
};

}  // namespace

// What a thread keeps from file to file.
struct ManyFileSearch::Scratch {
  std::vector<char> buffer;
  SourceInTurn source;
  std::unique_ptr<LineReader> reader;
};

FileOutcome::FileOutcome(FileOutcome&& other) noexcept { *this = std::move(other); }

FileOutcome& FileOutcome::operator=(FileOutcome&& other) noexcept {
  if (this == &other) return *this;
  if (deferred >= 0) ::close(deferred);
  path = std::move(other.path);
  failure = std::move(other.failure);
  caps = other.caps;
  length = other.length;
  deferred = std::exchange(other.deferred, -1);
  links = std::move(other.links);
  ends = std::move(other.ends);
  step = std::move(other.step);
  return *this;
}

FileOutcome::~FileOutcome() {
  if (deferred >= 0) ::close(deferred);
}

ManyFileSearch::ManyFileSearch(Setup setup, std::function<void(FileOutcome&)> commit)
    : setup_(std::move(setup)), commit_(std::move(commit)) {
  unsigned threads = setup_.threads ? setup_.threads : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  if (setup_.inFlight == 0) setup_.inFlight = std::size_t{256} * threads;
  for (unsigned i = 0; i < threads; ++i) {
    lists_.push_back(std::make_unique<LinkList>());
    if (setup_.removeDuplicates && !setup_.inOrder) {
      lists_.back()->SetUniqueInBatches(CSearchEngine::kDefaultBatch,
                                        CSearchEngine::kDefaultLookupLinks);
    }
  }
  errors_.resize(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back(&ManyFileSearch::Work, this, i);
  } catch (...) {
    Stop();
    throw;
  }
}

ManyFileSearch::~ManyFileSearch() { Stop(); }

void ManyFileSearch::Stop() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void ManyFileSearch::AddFile(FolderRef folder, std::string name, std::string path) {
  Slot slot;
  slot.folder = std::move(folder);
  slot.name = std::move(name);
  slot.outcome.path = std::move(path);
  Add(std::move(slot));
}

void ManyFileSearch::AddStep(std::function<void()> step) {
  Slot slot;
  slot.outcome.step = std::move(step);
  Add(std::move(slot));
}

void ManyFileSearch::Add(Slot slot) {
  {
    const std::lock_guard lock(mutex_);
    slots_.push_back(std::move(slot));
    ++added_;
  }
  workReady_.notify_one();
  Drain(setup_.inFlight);
}

void ManyFileSearch::Drain(std::size_t keep) {
  std::unique_lock lock(mutex_);
  // Once over the bound, the walk waits until half of what is held has been handed over:
  // waking for every file would cost more than searching it.
  const bool over = slots_.size() > keep;
  const std::size_t until = over ? keep / 2 : keep;
  while (!slots_.empty()) {
    if (!slots_.front().done) {
      if (!over || slots_.size() <= until) return;
      committerWaits_ = true;
      slotDone_.wait(lock);
      committerWaits_ = false;
      continue;
    }
    FileOutcome outcome = std::move(slots_.front().outcome);
    slots_.pop_front();
    ++base_;
    lock.unlock();
    if (outcome.step) {
      outcome.step();
    } else {
      commit_(outcome);
    }
    lock.lock();
  }
}

void ManyFileSearch::Finish(LinkList& list) {
  Drain(0);
  Stop();
  for (const std::exception_ptr& error : errors_) {
    if (error) std::rethrow_exception(error);
  }
  if (setup_.inOrder) return;
  for (auto& own : lists_) list.Absorb(*own);
}

void ManyFileSearch::Work(std::size_t worker) {
  Scratch scratch;
  LinkList inOrder;  // a file's links before they travel with its outcome
  LinkList& list = setup_.inOrder ? inOrder : *lists_[worker];
  bool failed = false;
  std::vector<Slot*> taken;
  for (;;) {
    taken.clear();
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return next_ < added_ || closing_; });
      if (next_ == added_) break;
      // A few files at a time while many wait, so that the lock is taken less often; never
      // so many that another thread is left idle.
      const std::size_t waiting = added_ - next_;
      const std::size_t count = std::clamp<std::size_t>(waiting / (2 * lists_.size()), 1, 8);
      for (std::size_t i = 0; i < count; ++i) taken.push_back(&slots_[next_++ - base_]);
    }
    for (Slot* slot : taken) {
      if (slot->outcome.step) continue;
      try {
        Search(*slot, scratch, list);
      } catch (const std::bad_alloc&) {
        // Reported as this file's failure: nothing is listed then.
        slot->outcome.failure = InputFailureMessage(slot->outcome.path, SearchStatus::OutOfMemory);
        failed = true;
      } catch (const std::length_error&) {
        slot->outcome.failure = InputFailureMessage(slot->outcome.path, SearchStatus::OutOfMemory);
        failed = true;
      }
    }
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      for (Slot* slot : taken) {
        slot->done = true;
        slot->folder.reset();
        wake = wake || slot == &slots_.front();
      }
      wake = wake && committerWaits_;
    }
    if (wake) slotDone_.notify_one();
  }
  if (setup_.inOrder || failed) return;
  // Each thread sorts its own links, so that joining them is a merge.
  try {
    list.SetUnique(false);
    if (setup_.excluding) {
      const std::string_view pattern = setup_.exclusion;
      list.RemoveIf([&](std::string_view link) { return link.find(pattern) != link.npos; });
    }
    list.Sort();
  } catch (...) {
    errors_[worker] = std::current_exception();  // out of memory, most likely
  }
}

void ManyFileSearch::Search(Slot& slot, Scratch& scratch, LinkList& list) {
  std::vector<char>& buffer = scratch.buffer;
  FileOutcome& outcome = slot.outcome;
  const bool walked = slot.folder != nullptr;
  // A file found by the walk is opened without waiting: were it swapped for a pipe since it
  // was listed, opening it would wait for a writer.
  const int fd = ::openat(walked ? slot.folder->Descriptor() : AT_FDCWD, slot.name.c_str(),
                          O_RDONLY | O_NOCTTY | O_CLOEXEC | (walked ? O_NONBLOCK : 0));
  if (fd < 0) {
    outcome.failure = outcome.path + ": " + std::strerror(errno);
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd);
    outcome.failure = outcome.path + ": " + std::strerror(error);
    return;
  }
  if (!S_ISREG(status.st_mode) && walked) {
    ::close(fd);
    return;
  }
  outcome.length = static_cast<std::uint64_t>(status.st_size);
  // A file that says it is empty may still have bytes (many under /proc): it is read in turn.
  if (setup_.decompress && S_ISREG(status.st_mode) && outcome.length <= kLargeCompressed) {
    FdByteSource raw(fd);
    GzipByteSource gzip(raw);
    if (!scratch.reader) scratch.reader = std::make_unique<LineReader>(scratch.source);
    scratch.source.to = &gzip;
    Scan(outcome, list, [&](CLinkScanner& scanner) {
      return scratch.reader->ForEachLinkLine(
          [&](std::string_view line) { scanner.ScanLine(line, setup_.passes, setup_.base); });
    });
    ::close(fd);
    if (gzip.Failed()) {
      outcome.failure =
          InputFailureMessage(outcome.path, SearchStatus::ReadFailed, gzip.FailureReason());
    }
    return;
  }
  if (!S_ISREG(status.st_mode) || setup_.decompress || status.st_size <= 0 ||
      outcome.length > setup_.largeFile) {
    if (walked) (void)::fcntl(fd, F_SETFL, 0);
    outcome.deferred = fd;
    return;
  }
  const std::size_t length = static_cast<std::size_t>(outcome.length);
  if (buffer.size() < length + 1) buffer.resize(std::max(length + 1, std::size_t{64} << 10));
  // One byte more than the file said it had, so that a file that grew shows.
  FdByteSource source(fd);
  const std::size_t got = source.Read(buffer.data(), length + 1);
  ::close(fd);
  if (source.Failed()) {
    outcome.failure =
        InputFailureMessage(outcome.path, SearchStatus::ReadFailed, source.FailureReason());
    return;
  }
  // Shorter or longer than it said: written to while it was read.
  if (got != length) {
    outcome.failure = InputFailureMessage(outcome.path, SearchStatus::InputChanged);
    return;
  }
  Scan(outcome, list, [&](CLinkScanner& scanner) {
    SplitLines<true>(buffer.data(), length, true, [&](std::string_view line, bool) {
      scanner.ScanLine(line, setup_.passes, setup_.base);
    });
    return true;
  });
}

void ManyFileSearch::Scan(FileOutcome& outcome, LinkList& list,
                          const std::function<bool(CLinkScanner&)>& read) {
  CapCounter capCounter;
  LinkResolver resolver;
  CLinkScanner scanner(list, capCounter, setup_.resolveTargets ? &resolver : nullptr);
  const std::size_t before = list.GetItemCount();
  read(scanner);
  outcome.caps = capCounter.caps;
  if (!setup_.inOrder) return;
  const std::string_view pattern = setup_.exclusion;
  for (std::size_t i = before, count = list.GetItemCount(); i < count; ++i) {
    const std::string_view link = list.InsertedText(i);
    if (setup_.excluding && link.find(pattern) != link.npos) continue;
    outcome.links += link;
    outcome.ends.push_back(outcome.links.size());
  }
  list.ForgetItems();
}

}  // namespace linkrake
