#include "cli/CliMain.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include <iostream>
#include <optional>
#include <string>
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
  std::optional<StreamByteSource> stdinSource;
  if (options.url) {
    page = DownloadPage(*options.url);
    if (!page->result.ok) {
      PrintCliMessage(err, DownloadFailureMessage(page->result));
      return kExitDownloadFailed;
    }
  }
  std::string base = options.base ? *options.base : page ? page->address : kMakerSite;
  ApplyBaseRule(base);

  // Each input is opened once: a named pipe or /dev/stdin has nothing to give a second time.
  SearchInput input;
  std::string inputName = options.input == "-" ? std::string(kStandardInputName) : options.input;
  std::string openError;
  if (page) {
    inputName = page->address;
    input = SearchInput::FromBytes(page->result.page);
  } else if (options.input == "-" && &in == &std::cin) {
    input = SearchInput::FromDescriptor(::dup(STDIN_FILENO));
  } else if (options.input == "-") {
    stdinSource.emplace(in);
    input = SearchInput::FromSource(*stdinSource, 0);
  } else {
    CliInputOpen opened = OpenCliInput(options.input);
    input = std::move(opened.input);
    openError = std::move(opened.error);
  }
  CliEvents events(err, options.progress);
  if (!input.IsOpen()) {
    events.Print(inputName + ": " + openError);
    return kExitFailed;
  }

  SearchOptions search;
  search.passes = Passes::For(options.kind);
  search.base = base;
  search.removeDuplicates = options.removeDuplicates;
  search.excludeOn = options.exclude;
  search.exclusion = options.excludeText;
  search.watchProgress = options.progress;
  CSearchEngine engine(std::move(search), events);
  LinkList list;
  const SearchResult result = engine.Run(input, list);
  if (result.status != SearchStatus::Done) {
    events.Print(InputFailureMessage(inputName, result.status));
    return kExitFailed;
  }
  engine.FinishProgress();
  events.EndProgress();
  // The list as the window leaves it: the item that says nothing was found when the first
  // text is empty. Standard output leaves it out; a file written with -o holds it.
  const bool addedNoLinksItem = list.GetItemText(0).empty();
  if (addedNoLinksItem) list.InsertItem(kNoLinksItem);

  if (options.outputPath) {
    // The file holds what Save as would write from the window's list, the item that says
    // nothing was found included.
    const std::string failure =
        SaveResultsFile(list, options.format, base, *options.outputPath);
    if (!failure.empty()) {
      PrintCliMessage(err, failure);
      return kExitFailed;
    }
    return kExitDone;
  }
  errno = 0;
  if (!PrintResults(list, NoLinksItemIndex(list, addedNoLinksItem), options.format,
                    base, out)) {
    PrintCliMessage(err, "standard output: " + LastErrorReason());
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace linkrake
