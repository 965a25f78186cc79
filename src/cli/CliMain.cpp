#include "cli/CliMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliDownload.h"
#include "sources/OpenUrlCommand.h"
#include "cli/CliEvents.h"
#include "cli/FolderWalk.h"
#include "cli/CliInput.h"
#include "cli/ManyFiles.h"
#include "cli/CliOptions.h"
#include "cli/CliResults.h"
#include "extract/BaseRule.h"
#include "extract/Filters.h"
#include "extract/Messages.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"
#include "product/Product.h"

namespace linkrake {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDownloadFailed = 3;

// Adds the links of one input to the whole list. The first input's list is taken over as it
// is; later ones are copied in, and with duplicates removed each link the whole list holds
// already is dropped at once: the work and the memory grow with the links, not with the
// number of inputs times the links, however many files a folder holds.
void JoinLinks(LinkList& whole, LinkList& found, bool removeDuplicates, bool first) {
  if (first) {
    whole.Absorb(found);
    whole.SetUnique(removeDuplicates);
    return;
  }
  for (std::size_t i = 0, count = found.GetItemCount(); i < count; ++i) {
    whole.InsertItem(found.GetItemText(i));
  }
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
    UrlReaderLimits limits;
    if (options.maxTime) limits.maxTime = *options.maxTime;
    page = DownloadPage(*options.url, limits);
    if (!page->result.ok) {
      // Like every other input that cannot be read, the message names it.
      PrintCliMessage(err, page->address + ": " + DownloadFailureMessage(page->result));
      return kExitDownloadFailed;
    }
    // After redirects the page came from its final address: that is what it is, and what
    // its relative links are relative to.
    if (!page->result.finalUrl.empty()) page->address = page->result.finalUrl;
    // A missing page's links are an error page's: a script must be able to tell it from a
    // page without links.
    if (IsHttpErrorPage(page->result) && !options.keepErrorPages) {
      PrintCliMessage(err, page->address + ": " + HttpStatusText(page->result));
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
  search.removeDuplicates = options.removeDuplicates;
  search.excludeOn = options.exclude;
  search.exclusion = options.excludeText;
  search.watchProgress = drawProgress;

  // Every input is searched with the same options, each into a list of its own that joins the
  // whole. One that fails is reported and the others still searched, so that one run names
  // every bad input; but nothing is listed then, since part of a list would pass for all of it.
  LinkList list;
  std::size_t searched = 0;
  bool failed = false;
  // Streaming: each link goes out as the engine hands it on. The engine tells duplicates
  // apart within one input; across several inputs one lookup here does.
  const bool severalInputs = inputs.size() + (page ? 1 : 0) > 1 || options.recursive;
  LinkList seen;
  const bool seenAcrossInputs = options.unsorted && options.removeDuplicates && severalInputs;
  seen.SetUnique(true);
  const char linkEnd = options.nullEnds ? '\0' : '\n';
  int writeError = 0;  // errno of the first failed write to standard output
  auto writeLink = [&](std::string_view link) {
    if (seenAcrossInputs) {
      const std::size_t held = seen.GetItemCount();
      seen.InsertItem(link);
      if (seen.GetItemCount() == held) return;
    }
    out.write(link.data(), static_cast<std::streamsize>(link.size()));
    out.put(linkEnd);
    if (!out && writeError == 0) writeError = errno != 0 ? errno : EIO;
  };
  if (options.unsorted) {
    search.removeDuplicates = options.removeDuplicates && !seenAcrossInputs;
    search.onLink = writeLink;
  }
  auto fail = [&](const std::string& message) {
    events.Print(message);
    failed = true;
  };
  auto searchOne = [&](CliInput& input, const std::string& name) {
    CSearchEngine engine(search, events);
    LinkList found;
    const SearchResult result = engine.Run(input.Search(), found);
    if (result.status != SearchStatus::Done) {
      fail(InputFailureMessage(name, result.status, input.FailureReason()));
      return;
    }
    engine.FinishProgress();
    events.EndProgress();
    JoinLinks(list, found, options.removeDuplicates, searched++ == 0);
  };
  auto searchFile = [&](const std::string& path) {
    CliInput input(options.decompress);
    if (const std::string error = input.OpenFile(path); !error.empty()) {
      fail(path + ": " + error);
      return;
    }
    searchOne(input, path);
  };
  auto searchPage = [&] {
    CliInput input(options.decompress);
    input.OpenBytes(page->result.page);
    searchOne(input, page->address);
  };
  auto searchStandardInput = [&] {
    CliInput input(options.decompress);
    input.OpenStandardInput(in);
    searchOne(input, std::string(kStandardInputName));
  };
  auto isFolderToWalk = [&](const std::string& path) {
    struct stat status {};
    return options.recursive && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  };
  if (!severalInputs) {
    // One input: the engine reads it alone, a large file cut into pieces on every core.
    if (page) {
      searchPage();
    } else if (inputs.front() == "-") {
      searchStandardInput();
    } else {
      searchFile(inputs.front());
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
    ManyFileSearch many(setup, [&](FileOutcome& outcome) {
      if (outcome.deferred >= 0) {
        CliInput input(options.decompress);
        input.OpenDescriptor(std::exchange(outcome.deferred, -1));
        searchOne(input, outcome.path);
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
