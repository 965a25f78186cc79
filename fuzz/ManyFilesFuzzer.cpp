// Many files searched at once (ManyFileSearch, as `linkrake-cli -r` and several named files do)
// against the same files searched one after the other, the slow, obvious way: sorted, the one list
// of all their links; in order (--unsorted), every file's links in the order of the files, each
// link once when duplicates go; in both, the same capped passes and the same failures.
//
// Input: one byte of choices (bits 0-1 which links, bit 2 remove duplicates, bit 3 exclude,
// bit 4 resolve anchor targets, bit 5 three threads instead of two, bit 6 a missing file and a
// folder among the files, bit 7 files opened relative to their open folder, as the walk hands
// them), a byte of tuning (bits 0-5 the size above which a file is left to the caller, who
// searches it with the engine in its turn; bits 6-7 how many outcomes are held before adding
// waits), the exclusion text and the base text (each a length byte and that many bytes), then
// the files, cut at each 0xFF byte (at most 16 of them).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzBytes.h"
#include "Reference.h"
#include "cli/FolderWalk.h"
#include "cli/ManyFiles.h"
#include "extract/BaseRule.h"
#include "extract/Filters.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"

namespace linkrake::fuzz {
namespace {

constexpr char kFileEnd = '\xff';
constexpr std::size_t kMaxFiles = 16;

// Capped passes counted; the bar is not what this target looks at.
class CapEvents : public ISearchEvents {
 public:
  void OnLineCapped() override { ++caps; }
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  std::size_t caps = 0;
};

// One folder for the whole process, its files written again for every input; a folder inside
// it stands for a name that is not a file.
struct Folder {
  Folder() {
    path =
        (std::filesystem::temp_directory_path() / ("linkrake-manyfuzz-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(path + "/folder");
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open the fuzz folder");
    open = std::make_shared<const OpenFolder>(fd);
  }
  // Gone again when the run ends in time (a finding aborts, and leaves it to be looked at).
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
  FolderRef open;
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot write a file");
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    Fail("short write");
  }
  ::close(fd);
}

std::vector<std::string> Items(const LinkList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
  return items;
}

// What the search of one file gave, as the tool would take it.
struct Searched {
  std::string failure;
  std::size_t caps = 0;
  std::vector<std::string> links;
};

// A file searched by the engine, as the tool searches a file it is left: sorted, or each link
// handed on as found (duplicates then told apart across the files, not here).
Searched SearchAlone(int fd, const SearchOptions& base, bool inOrder) {
  Searched searched;
  SearchOptions options = base;
  if (inOrder) {
    options.removeDuplicates = false;
    options.onLink = [&](std::string_view link) { searched.links.emplace_back(link); };
  }
  CapEvents events;
  SearchTuning tuning;
  tuning.threads = 1;
  CSearchEngine engine(options, events, tuning);
  LinkList list;
  SearchInput input = SearchInput::FromDescriptor(fd);
  const SearchResult result = engine.Run(input, list);
  Check(result.status == SearchStatus::Done, "a file written whole is searched to its end");
  searched.caps = events.caps;
  if (!inOrder) searched.links = Items(list);
  return searched;
}

// The scanner's one message, the cap, counted.
class CapSink : public IMessageSink {
 public:
  void ShowMessage(std::string_view, MessageIcon) override { ++caps; }
  std::size_t caps = 0;
};

// A file searched the slow, obvious way: every line scanned in order, the excluded links left
// out; its links in the order found (the engine is held to the same in SearchFuzzer).
Searched ScanObviously(std::string_view page, const SearchOptions& options) {
  LinkList scanned;
  CapSink caps;
  LinkResolver resolver;
  CLinkScanner scanner(scanned, caps, options.resolveTargets ? &resolver : nullptr);
  for (const std::string& line : ReferenceLines(page)) {
    scanner.ScanLine(line, options.passes, options.base);
  }
  Searched searched;
  searched.caps = caps.caps;
  const bool excluding = options.excludeOn && !options.exclusion.empty();
  const std::string pattern = ReferencePattern(options.exclusion);
  for (std::size_t i = 0; i < scanned.GetItemCount(); ++i) {
    const std::string_view link = scanned.InsertedText(i);
    if (!excluding || !Contains(link, pattern)) searched.links.emplace_back(link);
  }
  return searched;
}

struct Named {
  std::string name;  // in the folder
  std::string path;  // as messages name it
  bool missing = false;
  bool folder = false;
};

void Run(const std::vector<Named>& files, const std::vector<Searched>& alone,
         const SearchOptions& options, const ManyFileSearch::Setup& setup, bool byFolder) {
  const Folder& folder = TheFolder();
  // What the tool would show: the outcomes in the order handed over, their links joined.
  std::vector<Searched> outcomes;
  LinkList whole;
  whole.SetUnique(options.removeDuplicates);
  ManyFileSearch many(setup, [&](FileOutcome& outcome) {
    if (outcome.deferred >= 0) {
      Check(outcome.failure.empty(), "a file left to the caller has not failed");
      Searched searched = SearchAlone(std::exchange(outcome.deferred, -1), options, setup.inOrder);
      if (!setup.inOrder) {
        for (const std::string& link : searched.links) whole.InsertItem(link);
        searched.links.clear();
      }
      outcomes.push_back(std::move(searched));
      return;
    }
    Searched searched;
    searched.failure = outcome.failure;
    searched.caps = outcome.caps;
    std::size_t begin = 0;
    for (const std::size_t end : outcome.ends) {
      searched.links.emplace_back(std::string_view(outcome.links).substr(begin, end - begin));
      begin = end;
    }
    Check(begin == outcome.links.size(), "the ends cover the links");
    Check(setup.inOrder || outcome.links.empty(), "sorted, no links travel with an outcome");
    outcomes.push_back(std::move(searched));
  });
  for (const Named& file : files) {
    if (byFolder) {
      many.AddFile(folder.open, file.name, file.path);
    } else {
      many.AddFile(nullptr, file.path, file.path);
    }
  }
  many.Finish(whole);
  Check(outcomes.size() == files.size(), "an outcome for every file, and no more");

  // The same files one after the other.
  std::vector<std::string> expected;
  std::set<std::string> seen;  // in order: the links written for earlier files
  std::size_t page = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Searched& got = outcomes[i];
    if (files[i].missing || files[i].folder) {
      const std::string reason =
          files[i].missing ? ": No such file or directory" : ": Is a directory";
      Check(got.failure == files[i].path + reason, "a file that cannot be read is named");
      Check(got.links.empty() && got.caps == 0, "nothing found in a file that cannot be read");
      continue;
    }
    Check(got.failure.empty(), "a file written whole is searched");
    const Searched& one = alone[page++];
    Check(got.caps == one.caps, "the same passes capped as when searched alone");
    if (!setup.inOrder) {
      expected.insert(expected.end(), one.links.begin(), one.links.end());
      continue;
    }
    Check(got.links == one.links, "in order: a file's links as when searched alone");
    for (const std::string& link : one.links) {
      if (!options.removeDuplicates || seen.insert(link).second) expected.push_back(link);
    }
  }
  if (setup.inOrder) {
    // Written as the tool writes: each link once across the files when duplicates go.
    std::set<std::string> writtenOnce;
    std::vector<std::string> shown;
    for (const Searched& got : outcomes) {
      for (const std::string& link : got.links) {
        if (!options.removeDuplicates || writtenOnce.insert(link).second) shown.push_back(link);
      }
    }
    Check(shown == expected, "in order: every file's links in the order of the files");
    Check(whole.GetItemCount() == 0, "in order: nothing goes into the list");
    return;
  }
  std::sort(expected.begin(), expected.end(), ByteLess);
  if (options.removeDuplicates) {
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  }
  whole.SetUnique(false);
  const std::vector<std::string> joined = Items(whole);
  Check(std::is_sorted(joined.begin(), joined.end(), ByteLess), "the joined list is sorted");
  if (options.removeDuplicates) whole.RemoveAdjacentDuplicates();
  Check(Items(whole) == expected, "sorted: the list of the files searched one by one");
}

}  // namespace
}  // namespace linkrake::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linkrake;
  using namespace linkrake::fuzz;
  FuzzBytes bytes(data, size);
  const std::uint8_t choices = bytes.TakeByte();
  const std::uint8_t tune = bytes.TakeByte();
  const std::string excludeText(bytes.TakeText(16));
  std::string base(bytes.TakeText(32));
  ApplyBaseRule(base);
  std::string_view rest = bytes.Rest();
  std::vector<std::string_view> pages;
  while (pages.size() < kMaxFiles) {
    const std::size_t end = std::min(rest.find(kFileEnd), rest.size());
    pages.push_back(rest.substr(0, end));
    if (end == rest.size()) break;
    rest.remove_prefix(end + 1);
  }

  SearchOptions options;
  options.passes = Passes::Choice(choices & 3);
  options.base = base;
  options.removeDuplicates = (choices & 4) != 0;
  options.excludeOn = (choices & 8) != 0;
  options.exclusion = excludeText;
  options.resolveTargets = (choices & 16) != 0;
  options.watchProgress = false;

  ManyFileSearch::Setup setup;
  setup.passes = options.passes;
  setup.base = base;
  setup.removeDuplicates = options.removeDuplicates;
  setup.excluding = options.excludeOn && !excludeText.empty();
  setup.exclusion = MakeExclusionPattern(excludeText);
  setup.resolveTargets = options.resolveTargets;
  setup.threads = (choices & 32) != 0 ? 3 : 2;
  setup.largeFile = tune & 63;
  setup.inFlight = 1 + (tune >> 6);

  const Folder& folder = TheFolder();
  std::vector<Named> files;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteFile(folder.path + "/" + name, pages[i]);
    files.push_back({name, folder.path + "/" + name});
  }
  if ((choices & 64) != 0) {
    // Where they stand among the files comes from the input too.
    const std::size_t at = tune % (files.size() + 1);
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(at),
                 {{"missing", folder.path + "/missing", true, false},
                  {"folder", folder.path + "/folder", false, true}});
  }
  std::vector<Searched> alone;
  for (const std::string_view page : pages) alone.push_back(ScanObviously(page, options));
  const bool byFolder = (choices & 128) != 0;
  for (const bool inOrder : {false, true}) {
    setup.inOrder = inOrder;
    Run(files, alone, options, setup, byFolder);
  }
  return 0;
}
