// A whole search on arbitrary bytes and choices: the file is read, scanned and filtered by the
// engine, and the result is held against the same rules applied the slow, obvious way.
//
// Input: one byte of choices (bits 0-1 which links, bit 2 remove duplicates, bit 3 exclude,
// bit 4 nobody watches the progress, bit 5 read from memory instead of a file, bit 6 the read
// fails part-way, bit 7 several threads), the exclusion text and the base text (each a length
// byte and that many bytes), a byte that places the read failure (or, with several threads,
// sets the chunk size, so that chunk borders fall everywhere; and always where the duplicate
// filter turns from lookups to batches and how large they are; its bit 1 reads a file that is
// neither in memory nor failing as a pipe, one thread reading while another scans), then the
// file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "Reference.h"
#include "extract/BaseRule.h"
#include "extract/LineReader.h"
#include "extract/LinkScanner.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"

namespace linkrake::fuzz {
namespace {

class CountingSink : public IMessageSink {
 public:
  void ShowMessage(std::string_view text, MessageIcon) override {
    if (text == kCapMessage) {
      ++caps;
    } else if (text == kDoneMessage) {
      ++done;
    } else if (text == kOpenFailedMessage) {
      ++failed;
    } else {
      ++other;
    }
  }
  int caps = 0;
  int done = 0;
  int failed = 0;
  int other = 0;
};

class FuzzEvents : public ISearchEvents {
 public:
  void OnLineCapped() override { ++caps_; }
  void SetRange(int low, int high) override {
    Check(low == 0 && high == ProgressTracker::kRange, "progress range is 0..30000");
    ranged_ = true;
  }
  void SetPos(int pos) override {
    Check(ranged_, "progress moves only after its range is set");
    // A bar shows a position past its range as full, so only the shown position counts.
    const int shown = std::clamp(pos, 0, ProgressTracker::kRange);
    Check(positions_.empty() || shown >= positions_.back(), "progress never goes back");
    positions_.push_back(shown);
  }

  int caps_ = 0;
  std::vector<int> positions_;
  bool ranged_ = false;
};

// A page in memory whose reading breaks down after a number of bytes.
class FailingSource : public IByteSource {
 public:
  FailingSource(std::string_view bytes, std::size_t failAt)
      : good_(bytes.substr(0, std::min(failAt, bytes.size()))) {}
  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t n = good_.Read(into, size);
    if (n < size) failed_ = true;
    return n;
  }
  bool Failed() const override { return failed_; }

 private:
  MemoryByteSource good_;
  bool failed_ = false;
};

const std::string& InputPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("linkrake-fuzz-" + std::to_string(getpid())))
          .string();
  return path;
}

void WriteInput(std::string_view bytes) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) Fail("cannot write the input file");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) Fail("short write");
  std::fclose(file);
}

// A found link comes from the input: as it stands, or behind the base (with a "/" between).
bool ComesFromInput(std::string_view link, std::string_view data, std::string_view base) {
  if (Contains(data, link)) return true;
  if (!link.starts_with(base)) return false;
  std::string_view rest = link.substr(base.size());
  if (Contains(data, rest)) return true;
  return rest.starts_with('/') && Contains(data, rest.substr(1));
}

bool HasLinkPattern(std::string_view line) {
  return Contains(line, "<a href=\"") || Contains(line, "http://") || Contains(line, "ftp://");
}

// The line reader hands on exactly the lines of the obvious reading, and only lines without
// any link pattern as unable to hold a link; asked for the link lines only, it leaves out
// none that holds a pattern.
void CheckLines(std::string_view data) {
  // One reader for every input: its megabyte of buffer would otherwise cost more than the check.
  static MemoryByteSource source;
  static LineReader reader(source);
  const std::vector<std::string> expected = ReferenceLines(data);
  source.Reset(data);
  std::size_t index = 0;
  bool read = reader.ForEachLine([&](std::string_view line, bool mayHoldLink) {
    Check(index < expected.size(), "no more lines than the input has");
    Check(line == expected[index], "each line as the input has it");
    Check(mayHoldLink || !HasLinkPattern(line), "a line with a link pattern is scanned");
    ++index;
  });
  Check(read, "a readable input reads to its end");
  Check(index == expected.size(), "every line of the input is handed on");

  source.Reset(data);
  std::size_t next = 0;  // the first expected line not yet matched
  read = reader.ForEachLinkLine([&](std::string_view line) {
    while (next < expected.size() && expected[next] != line) {
      Check(!HasLinkPattern(expected[next]), "no line with a link pattern is left out");
      ++next;
    }
    Check(next < expected.size(), "only lines of the input, in order");
    ++next;
  });
  Check(read, "a readable input reads to its end");
  for (; next < expected.size(); ++next) {
    Check(!HasLinkPattern(expected[next]), "no line with a link pattern is left out");
  }
}

}  // namespace
}  // namespace linkrake::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linkrake;
  using namespace linkrake::fuzz;
  FuzzBytes bytes(data, size);
  const std::uint8_t choices = bytes.TakeByte();
  const auto choice = Passes::Choice(choices & 3);
  const bool removeDups = (choices & 4) != 0;
  const bool excludeOn = (choices & 8) != 0;
  const bool showsProgress = (choices & 16) == 0;
  const bool fromMemory = (choices & 32) != 0;
  const bool readFails = (choices & 64) != 0;
  const bool parallel = (choices & 128) != 0;
  const std::string excludeText(bytes.TakeText(16));
  const std::string rawBase(bytes.TakeText(32));
  const std::size_t failAt = std::size_t{bytes.TakeByte()} * 97;
  const std::string_view file = bytes.Rest();

  CheckLines(file);

  std::string base = rawBase;
  ApplyBaseRule(base);
  SearchOptions options;
  options.passes = choice;
  options.base = base;
  options.removeDuplicates = removeDups;
  options.excludeOn = excludeOn;
  options.exclusion = excludeText;
  options.watchProgress = showsProgress;
  // Read from a pipe, one thread reading while the other scans.
  const bool piped = !fromMemory && !parallel && (failAt & 2) != 0;
  SearchTuning tuning;
  tuning.threads = parallel ? 3 : piped ? 2 : 1;
  tuning.chunkSize = parallel ? 1 + failAt / 7 : 0;
  tuning.stopAtEndOfInput = (failAt & 1) != 0;
  // Duplicates told apart by lookup for a few links, then in batches of a few bytes.
  tuning.lookupLinks = 1 + failAt / 97 % 8;
  tuning.batchBytes = 1 + failAt / 97 * 3;
  FuzzEvents events;
  LinkList list;
  CSearchEngine engine(options, events, tuning);
  if (readFails && !parallel) {
    // Nothing read before the failure may pass for the whole list.
    FailingSource source(file, failAt);
    SearchInput input = SearchInput::FromSource(source, file.size());
    Check(engine.Run(input, list).status == SearchStatus::ReadFailed,
          "a read error ends the search");
    Check(list.GetItemCount() == 0, "a failed read leaves no links");
    return 0;
  }
  SearchResult result;
  if (fromMemory) {
    SearchInput input = SearchInput::FromBytes(file);
    result = engine.Run(input, list);
  } else if (piped) {
    MemoryByteSource source(file);
    SearchInput input = SearchInput::FromSource(source, 0);
    result = engine.Run(input, list);
  } else {
    WriteInput(file);
    SearchInput input = SearchInput::Open(InputPath());
    Check(input.IsOpen(), "the input file opens");
    result = engine.Run(input, list);
  }
  Check(result.status == SearchStatus::Done, "a readable input is searched to the end");
  engine.FinishProgress();

  // The base as completed: it names a scheme, and only "http://" was ever put in front.
  Check(base == rawBase || base == "http://" + rawBase, "the base rule only prefixes http://");
  Check(Contains(base, "http://") || Contains(base, "https://") || Contains(base, "ftp://"),
        "the completed base names a scheme");

  // The same search the slow way: every line scanned, sorted, then the filters as plain loops.
  LinkList scanned;
  CountingSink referenceMessages;
  CLinkScanner scanner(scanned, referenceMessages);
  const Passes passes = choice;
  for (const std::string& line : ReferenceLines(file)) {
    scanner.ScanLine(line, passes, base);
  }
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < scanned.GetItemCount(); ++i) {
    expected.emplace_back(scanned.GetItemText(i));
  }
  std::sort(expected.begin(), expected.end(), ByteLess);
  if (removeDups) expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  if (excludeOn && !excludeText.empty()) {
    const std::string pattern = ReferencePattern(excludeText);
    std::erase_if(expected, [&](const std::string& link) { return Contains(link, pattern); });
  }

  Check(events.caps_ == referenceMessages.caps, "the cap message for every capped pass");
  Check(result.cappedPasses == static_cast<std::size_t>(referenceMessages.caps),
        "every capped pass counted");
  Check(result.count == expected.size(), "the count shows the links found");
  Check(!events.positions_.empty() && events.positions_.back() == ProgressTracker::kRange,
        "the bar ends full");

  std::vector<std::string> listed;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) listed.emplace_back(list.GetItemText(i));
  Check(std::is_sorted(listed.begin(), listed.end(), ByteLess), "the list is in byte order");
  Check(listed == expected, "the list is that of the obvious search");

  for (const std::string& link : listed) {
    Check(ComesFromInput(link, file, base), "every link comes from the input");
    Check(!Contains(link, "\n") || Contains(base, "\n"), "no link spans a line break");
  }
  if (removeDups) {
    Check(std::adjacent_find(listed.begin(), listed.end()) == listed.end(), "no duplicates");
  }
  if (excludeOn && !excludeText.empty()) {
    const std::string pattern = ReferencePattern(excludeText);
    Check(std::none_of(listed.begin(), listed.end(),
                       [&](const std::string& link) { return Contains(link, pattern); }),
          "no link holds the excluded text");
  }
  return 0;
}
