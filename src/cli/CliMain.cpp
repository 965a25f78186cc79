#include "cli/CliMain.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cli/CliDownload.h"
#include "sources/OpenUrlCommand.h"
#include "cli/CliEvents.h"
#include "cli/CliInput.h"
#include "cli/CliOptions.h"
#include "cli/CliResults.h"
#include "extract/BaseRule.h"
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
      out << kCliUsage << kCliHelp << std::flush;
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
      PrintCliMessage(err, DownloadFailureMessage(page->result));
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
    // A pipe or a file on standard input is what to search; a terminal is somebody who
    // forgot the FILE.
    if (&in == &std::cin && ::isatty(STDIN_FILENO)) {
      PrintCliMessage(err, "no FILE given, and standard input is a terminal");
      err << kCliUsage << std::flush;
      return kExitUsage;
    }
    inputs.push_back("-");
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
  bool failed = false;
  // Streaming: each link goes out as the engine hands it on. The engine tells duplicates
  // apart within one input; across several inputs the set here does.
  const std::size_t inputCount = inputs.size() + (page ? 1 : 0);
  std::unordered_set<std::string> seen;
  const bool seenAcrossInputs = options.unsorted && options.removeDuplicates && inputCount > 1;
  const char linkEnd = options.nullEnds ? '\0' : '\n';
  int writeError = 0;  // errno of the first failed write to standard output
  if (options.unsorted) {
    search.removeDuplicates = options.removeDuplicates && !seenAcrossInputs;
    search.onLink = [&](std::string_view link) {
      if (seenAcrossInputs && !seen.emplace(link).second) return;
      out.write(link.data(), static_cast<std::streamsize>(link.size()));
      out.put(linkEnd);
      if (!out && writeError == 0) writeError = errno != 0 ? errno : EIO;
    };
  }
  auto searchOne = [&](SearchInput& input, const std::string& name) {
    CSearchEngine engine(search, events);
    LinkList found;
    const SearchResult result = engine.Run(input, found);
    if (result.status != SearchStatus::Done) {
      events.Print(InputFailureMessage(name, result.status));
      failed = true;
      return;
    }
    engine.FinishProgress();
    events.EndProgress();
    list.Absorb(found);
  };
  if (page) {
    SearchInput input = SearchInput::FromBytes(page->result.page);
    searchOne(input, page->address);
  }
  for (const std::string& path : inputs) {
    // Each input is opened once: a named pipe or /dev/stdin has nothing to give a second time.
    std::optional<StreamByteSource> stdinSource;
    SearchInput input;
    std::string name = path;
    if (path == "-") {
      name = kStandardInputName;
      if (&in == &std::cin) {
        input = SearchInput::FromDescriptor(::dup(STDIN_FILENO));
      } else {
        stdinSource.emplace(in);
        input = SearchInput::FromSource(*stdinSource, 0);
      }
    } else {
      CliInputOpen opened = OpenCliInput(path);
      if (!opened.input.IsOpen()) {
        events.Print(path + ": " + opened.error);
        failed = true;
        continue;
      }
      input = std::move(opened.input);
    }
    searchOne(input, name);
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
  // Joined in order, a link found in two inputs stands twice, side by side.
  if (options.removeDuplicates && inputs.size() > 1) list.RemoveAdjacentDuplicates();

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
