#include "cli/CliMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <iostream>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/CliDownload.h"
#include "sources/OpenUrlCommand.h"
#include "cli/CliEvents.h"
#include "cli/FolderWalk.h"
#include "cli/CliInput.h"
#include "cli/ManyFiles.h"
#include "cli/CliOptions.h"
#include "cli/CliResults.h"
#include "warc/WarcPages.h"
#include "extract/BaseRule.h"
#include "extract/MemoryBudget.h"
#include "extract/Filters.h"
#include "extract/Messages.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"
#include "posix/FileDescriptor.h"
#include "product/Product.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDownloadFailed = 3;

// Adds the links of one input to the whole list. The first input's list is taken over as it
// is; later ones are copied in, and with duplicates removed each link the whole list holds
// already is dropped at once: the work and the memory grow with the links, not with the
// number of inputs times the links, however many files a folder holds. With a source, each
// link goes in as the pair SOURCE<TAB>LINK.
void JoinLinks(LinkList& whole, LinkList& found, bool removeDuplicates, bool first,
               const std::string* source = nullptr) {
  if (first) {
    whole.SetUnique(removeDuplicates);
    if (source == nullptr) {
      whole.Absorb(found);
      return;
    }
  }
  for (std::size_t i = 0, count = found.GetItemCount(); i < count; ++i) {
    if (source != nullptr) {
      whole.InsertJoined(*source, "\t", found.GetItemText(i));
    } else {
      whole.InsertItem(found.GetItemText(i));
    }
  }
}

// The events of one page of an archive: a capped line is told as for any input, but the bar
// follows the archive, not each of its thousands of pages.
class PageEvents : public ISearchEvents {
 public:
  explicit PageEvents(ISearchEvents& events) : events_(events) {}
  void OnLineCapped() override { events_.OnLineCapped(); }
  void SetRange(int, int) override {}
  void SetPos(int) override {}

 private:
  ISearchEvents& events_;
};

// Counts the bytes read from another source: how far through an archive the reading is.
class CountedSource : public IByteSource {
 public:
  explicit CountedSource(IByteSource& from) : from_(from) {}
  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t got = from_.Read(into, size);
    count += got;
    return got;
  }
  bool Failed() const override { return from_.Failed(); }
  std::string FailureReason() const override { return from_.FailureReason(); }
  std::uint64_t count = 0;

 private:
  IByteSource& from_;
};

// "12 response records searched, 3 passed over; 12 request records passed over; ..."
std::string RecordCounts(const std::vector<WarcRecordCount>& counts) {
  std::string text;
  for (const WarcRecordCount& count : counts) {
    if (!text.empty()) text += "; ";
    text += std::to_string(count.searched + count.skipped) + " " + count.type + " record" +
            (count.searched + count.skipped == 1 ? "" : "s");
    text += ": " + std::to_string(count.searched) + " searched, " + std::to_string(count.skipped) +
            " passed over";
  }
  return text.empty() ? "no records" : text;
}

}  // namespace

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CliParse parse = ParseCliOptions(args);
  if (!parse.options) {
    PrintCliMessage(err, parse.error);
    err << kCliUsage << std::flush;
    return kExitUsage;
  }
  const CliOptions& options = *parse.options;
  if (options.help || options.version) {
    errno = 0;
    if (options.help) {
      out << CliHelpText() << std::flush;
    } else {
      out << kCliVersion << std::flush;
    }
    if (!out) {
      PrintCliMessage(err, "standard output: " + LastErrorReason());
      return kExitFailed;
    }
    return kExitDone;
  }

  // A downloaded page is searched where it lies, in memory: its bytes are what the window
  // would write to its temporary file, and the reading rules treat them alike.
  std::optional<CliPage> page;
  if (options.url) {
    // The same bounds as the window's downloads.
    UrlReaderLimits limits = CurrentOpenUrlSettings().readerLimits;
    if (options.maxTime) limits.maxTime = *options.maxTime;
    page = DownloadPage(*options.url, limits);
    if (!page->result.ok) {
      // Like every other input that cannot be read, the message names it.
      PrintCliMessage(err, ShownText(page->address) + ": " + DownloadFailureMessage(page->result));
      return kExitDownloadFailed;
    }
    // After redirects the page came from its final address: that is what it is, and what
    // its relative links are relative to.
    if (!page->result.finalUrl.empty()) page->address = page->result.finalUrl;
    // A missing page's links are an error page's: a script must be able to tell it from a
    // page without links.
    if (IsHttpErrorPage(page->result) && !options.keepErrorPages) {
      PrintCliMessage(err, ShownText(page->address) + ": " + HttpStatusText(page->result));
      return kExitDownloadFailed;
    }
  }
  std::vector<std::string> inputs = options.inputs;
  if (!page && inputs.empty()) {
    if (options.recursive) {
      // As with grep -r: the folder one is in.
      inputs.push_back(".");
    } else if (&in == &std::cin && ::isatty(STDIN_FILENO)) {
      // A pipe or a file on standard input is what to search; a terminal is somebody who
      // forgot the FILE.
      PrintCliMessage(err, "no FILE given, and standard input is a terminal");
      err << kCliUsage << std::flush;
      return kExitUsage;
    } else {
      inputs.push_back("-");
    }
  }
  std::string base = options.base ? *options.base : page ? page->address : kMakerSite;
  ApplyBaseRule(base);

  const bool errTerminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
  const bool drawProgress = options.progress == ProgressMode::Always ||
                            (options.progress == ProgressMode::Auto && errTerminal);
  CliEvents events(err, drawProgress, options.progress == ProgressMode::Auto);
  SearchOptions search;
  search.passes = options.kind;
  search.base = base;
  search.resolveTargets = options.resolve;
  search.removeDuplicates = options.removeDuplicates;
  search.excludeOn = options.exclude;
  search.exclusion = options.excludeText;
  search.watchProgress = drawProgress;

  // One budget for the whole run: the list that joins every input's links counts as well.
  const MemoryBudget budget(options.maxMemory);

  // Every input is searched with the same options, each into a list of its own that joins the
  // whole. One that fails is reported and the others still searched, so that one run names
  // every bad input; but nothing is listed then, since part of a list would pass for all of it.
  LinkList list;
  std::size_t searched = 0;
  bool failed = false;
  // Streaming: each link goes out as the engine hands it on. The engine tells duplicates
  // apart within one input; across several inputs (or the pages of archives) one lookup here
  // does.
  const bool severalFiles = inputs.size() + (page ? 1 : 0) > 1 || options.recursive;
  const bool severalInputs = severalFiles || options.warc;
  LinkList seen;  // a lookup under the process's hash key, its texts inside the budget
  const bool seenAcrossInputs = options.unsorted && options.removeDuplicates && severalInputs;
  seen.SetUnique(true);
  const char linkEnd = options.nullEnds ? '\0' : '\n';
  int writeError = 0;  // errno of the first failed write to standard output
  auto writeLink = [&](std::string_view link) {
    if (seenAcrossInputs) {
      const std::size_t held = seen.GetItemCount();
      seen.InsertItem(link);
      if (seen.GetItemCount() == held) return;  // written for an earlier input
    }
    out.write(link.data(), static_cast<std::streamsize>(link.size()));
    out.put(linkEnd);
    if (!out && writeError == 0) writeError = errno != 0 ? errno : EIO;
  };
  // With --pairs: the page the links now found come from.
  std::string source;
  std::string pair;
  if (options.unsorted) {
    search.removeDuplicates = options.removeDuplicates && !seenAcrossInputs;
    search.onLink = [&](std::string_view link) {
      if (options.pairs) {
        pair.assign(source).append(1, '\t').append(link);
        link = pair;
      }
      writeLink(link);
    };
  }
  auto fail = [&](const std::string& message) {
    events.Print(message);
    failed = true;
  };
  // The whole list outgrowing memory is a failed input like any other, not a crash.
  auto join = [&](LinkList& found, const std::string& name) {
    try {
      JoinLinks(list, found, options.removeDuplicates, searched++ == 0,
                options.pairs ? &source : nullptr);
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    fail(name + ": " + std::string(kOutOfMemoryMessage));
    return false;
  };
  // pairSource: what --pairs calls the input.
  auto searchOne = [&](CliInput& input, const std::string& name, const std::string& pairSource) {
    source = pairSource;
    CSearchEngine engine(search, events);
    LinkList found;
    const SearchResult result = engine.Run(input.Search(), found);
    if (result.status != SearchStatus::Done) {
      fail(InputFailureMessage(name, result.status, input.FailureReason()));
      return;
    }
    engine.FinishProgress();
    events.EndProgress();
    if (input.HeldWarc()) {
      events.Print(name +
                   ": this is a WARC file; --warc searches each of its pages on its own, "
                   "with the page's address as its base");
    }
    join(found, name);
  };
  // Every page of an archive is searched as an input of its own, with its address as base.
  PageEvents pageEvents(events);
  // length: the archive's size in bytes, when known; the bar then follows the bytes read.
  auto searchArchive = [&](IByteSource& archive, const std::string& name, std::uint64_t length) {
    CountedSource file(archive);
    WarcPages pages(file, options.allRecords);
    constexpr int kBarEnd = 1000;
    events.SetRange(0, kBarEnd);
    auto showProgress = [&] {
      if (drawProgress && length != 0) {
        events.SetPos(static_cast<int>(std::min(file.count, length) * kBarEnd / length));
      }
    };
    SearchOptions pageSearch = search;
    pageSearch.watchProgress = false;
    // Counted once: the system is asked again for every page otherwise.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    SearchTuning pageTuning;
    pageTuning.threads = cores;
    // Most pages of a crawl are small: each is scanned on this thread straight into the whole
    // list, by one engine, with no list, lookup or threads of its own, and each link entered
    // once. Links handed on as found, and exclusion (which sees a link, not its pair), take the
    // way of any other input.
    const bool straight = !options.unsorted && !(options.exclude && !options.excludeText.empty());
    CSearchEngine straightEngine(pageSearch, pageEvents, pageTuning);
    std::string pageBase;
    std::string pairStart;  // SOURCE<TAB>
    while (pages.Next()) {
      source = pages.Address();
      pageBase.assign(source);
      ApplyBaseRule(pageBase);
      if (straight && pages.InMemory() && pages.Bytes().size() <= CSearchEngine::kDefaultChunk) {
        if (searched++ == 0) list.SetUnique(options.removeDuplicates);
        if (options.pairs) list.SetPrefix(pairStart.assign(source).append(1, '\t'));
        const SearchStatus status = straightEngine.AddLinks(pages.Bytes(), pageBase, list);
        list.SetPrefix({});
        // A small page in memory can only fail for want of memory, and what outgrew it is the
        // whole list: told as when joining to it.
        if (status != SearchStatus::Done) {
          fail(name + ": " + std::string(kOutOfMemoryMessage));
          return;
        }
        showProgress();
        continue;
      }
      pageSearch.base = pageBase;
      SearchInput input = pages.InMemory() ? SearchInput::FromBytes(pages.Bytes())
                                           : SearchInput::FromSource(pages.Stream(), 0);
      CSearchEngine engine(pageSearch, pageEvents, pageTuning);
      LinkList found;
      found.SetSortThreads(cores);
      const SearchResult result = engine.Run(input, found);
      if (pages.Failed()) break;
      if (result.status != SearchStatus::Done) {
        fail(InputFailureMessage(
            name + ": record at byte " + std::to_string(pages.Header().offset), result.status,
            input.InMemory() ? std::string() : input.Source().FailureReason()));
        return;
      }
      if (!join(found, name)) return;
      showProgress();
    }
    if (pages.Failed()) {
      fail(name + ": record at byte " + std::to_string(pages.FailureOffset()) + ": " +
           pages.FailureReason());
      return;
    }
    showProgress();
    events.EndProgress();
    if (options.progress == ProgressMode::Always) {
      events.Print(name + ": " + RecordCounts(pages.Counts()));
    }
  };
  auto searchFile = [&](const std::string& path) {
    if (options.warc) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
      const FileDescriptor file(fd);
      struct stat status {};
      if (fd < 0 || ::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        fail(path + ": " + std::strerror(fd >= 0 && S_ISDIR(status.st_mode) ? EISDIR : errno));
        return;
      }
      FdByteSource bytes(fd);
      searchArchive(bytes, path,
                    S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0);
      return;
    }
    CliInput input(options.decompress);
    if (const std::string error = input.OpenFile(path); !error.empty()) {
      fail(ShownText(path) + ": " + error);
      return;
    }
    searchOne(input, path, path);
  };
  auto searchPage = [&] {
    CliInput input(options.decompress);
    input.OpenBytes(page->result.page);
    searchOne(input, page->address, page->address);
  };
  auto searchStandardInput = [&] {
    if (!options.warc) {
      CliInput input(options.decompress);
      input.OpenStandardInput(in);
      searchOne(input, std::string(kStandardInputName), "-");
    } else if (&in == &std::cin) {
      FdByteSource bytes(STDIN_FILENO);
      struct stat status {};
      const bool regular = ::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
      searchArchive(bytes, std::string(kStandardInputName),
                    regular ? static_cast<std::uint64_t>(status.st_size) : 0);
    } else {
      StreamByteSource bytes(in);
      searchArchive(bytes, std::string(kStandardInputName), 0);
    }
  };
  auto isFolderToWalk = [&](const std::string& path) {
    struct stat status {};
    return options.recursive && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  };
  if (!severalFiles || options.warc || options.pairs) {
    // One input, or inputs whose every page is named with its links: one after the other,
    // each read by the engine alone, a large file cut into pieces on every core.
    const FolderWalkEvents walk{
        [&](const FolderRef&, const std::string&, const std::string& path) { searchFile(path); },
        [&](const std::string& path, const std::string& reason) {
          fail(ShownText(path) + ": " + reason);
        },
        [&](const std::string& path) {
          events.Print(ShownText(path) + ": a symbolic link to a folder it lies in, not followed");
        }};
    if (page) searchPage();
    for (const std::string& path : inputs) {
      // Each input is opened once: a named pipe or /dev/stdin has nothing to give a second time.
      if (path == "-") {
        searchStandardInput();
      } else if (isFolderToWalk(path)) {
        WalkFolder(path, options.followLinks, walk);
      } else {
        searchFile(path);
      }
    }
  } else {
    // Many inputs: searched several at once, their outcomes taken in the order of the inputs,
    // so that messages and links come out as if searched one after the other.
    ManyFileSearch::Setup setup;
    setup.passes = search.passes;
    setup.base = base;
    setup.removeDuplicates = options.removeDuplicates;
    setup.inOrder = options.unsorted;
    setup.excluding = options.exclude && !options.excludeText.empty();
    setup.exclusion = MakeExclusionPattern(options.excludeText);
    setup.decompress = options.decompress;
    setup.resolveTargets = options.resolve;
    ManyFileSearch many(setup, [&](FileOutcome& outcome) {
      if (outcome.deferred >= 0) {
        CliInput input(options.decompress);
        input.OpenDescriptor(std::exchange(outcome.deferred, -1));
        searchOne(input, outcome.path, outcome.path);
        return;
      }
      for (std::size_t i = 0; i < outcome.caps; ++i) events.OnLineCapped();
      // What was found before a failure goes out first, as when the links are streamed.
      std::size_t begin = 0;
      for (const std::size_t end : outcome.ends) {
        writeLink(std::string_view(outcome.links).substr(begin, end - begin));
        begin = end;
      }
      if (!outcome.failure.empty()) {
        fail(outcome.failure);
        return;
      }
      if (drawProgress) {
        // Read whole at once: the bar goes from its start to its end.
        events.SetRange(0, ProgressTracker::kRange);
        events.SetPos(0);
        events.SetPos(ProgressTracker::kRange);
        events.EndProgress();
      }
    });
    const FolderWalkEvents walk{
        [&](const FolderRef& folder, const std::string& name, const std::string& path) {
          many.AddFile(folder, name, path);
        },
        [&](const std::string& path, const std::string& reason) {
          many.AddStep([&fail, message = path + ": " + reason] { fail(message); });
        },
        [&](const std::string& path) {
          many.AddStep([&events, path] {
            events.Print(path + ": a symbolic link to a folder it lies in, not followed");
          });
        }};
    if (page) many.AddStep(searchPage);
    for (const std::string& path : inputs) {
      // Each input is opened once: a named pipe or /dev/stdin has nothing to give a second time.
      if (path == "-") {
        many.AddStep(searchStandardInput);
      } else if (isFolderToWalk(path)) {
        WalkFolder(path, options.followLinks, walk);
      } else {
        many.AddFile(nullptr, path, path);
      }
    }
    try {
      many.Finish(list);
    } catch (const std::bad_alloc&) {
      fail(std::string(kOutOfMemoryMessage));
    }
  }
  if (options.unsorted) {
    errno = writeError;
    out.flush();
    if (!out) {
      PrintCliMessage(err, "standard output: " + LastErrorReason());
      return kExitFailed;
    }
    return failed ? kExitFailed : kExitDone;
  }
  if (failed) return kExitFailed;
  list.SetUnique(false);
  // Links of inputs searched at once meet only now.
  if (options.removeDuplicates && severalInputs) list.RemoveAdjacentDuplicates();

  // Standard output and -o carry the same list: the window's item that says nothing was
  // found belongs to the window and is never written here.
  if (options.outputPath && *options.outputPath != "-") {
    const std::string failure =
        SaveResultsFile(list, options.format, base, options.nullEnds, *options.outputPath);
    if (!failure.empty()) {
      PrintCliMessage(err, failure);
      return kExitFailed;
    }
    return kExitDone;
  }
  errno = 0;
  if (!PrintResults(list, options.format, base, options.nullEnds, out)) {
    PrintCliMessage(err, "standard output: " + LastErrorReason());
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace linkrake
