#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::EngineRun;
using testing::RunEngine;
using testing::TempDir;
using testing::WithBase;
using Strings = std::vector<std::string>;

EngineRun SearchFile(const std::string& path, SearchOptions options = {},
                     SearchTuning tuning = {}) {
  EngineRun run;
  SearchInput input = SearchInput::Open(path);
  EXPECT_TRUE(input.IsOpen()) << path;
  RunEngine(run, input, WithBase(std::move(options)), tuning);
  return run;
}

SearchOptions Choosing(Passes choice, bool removeDuplicates = true) {
  SearchOptions options;
  options.passes = choice;
  options.removeDuplicates = removeDuplicates;
  return options;
}

TEST(SearchEngine, ListsFiltersAndCounts) {
  TempDir dir;
  const std::string input =
      dir.Write("page.html",
                "<a href=\"http://a/x\">x</a>\r\n"  // found by two passes, kept once
                "<a href=\"rel.html\">r</a>\r\n"
                "see http://b/ and ftp://c/f.zip\r\n");
  const EngineRun run = SearchFile(input);
  ASSERT_EQ(run.result.status, SearchStatus::Done);
  EXPECT_EQ(run.items,
            (Strings{"ftp://c/f.zip", "http://a/x", "http://b/", "http://site/rel.html"}));
  EXPECT_EQ(run.result.count, 4u);
  EXPECT_EQ(run.result.found, 5u);
  EXPECT_EQ(run.events.log, Strings{"Range 0 30000"});
  EXPECT_EQ(run.events.positions, (std::vector<int>{0, 30000}));  // a small file: scale 0
}

TEST(SearchEngine, PassChoiceAndDuplicates) {
  TempDir dir;
  const std::string input =
      dir.Write("p.html", "<a href=\"http://a/\">a</a> ftp://f/ http://a/\nhttp://only/\n");
  const struct {
    Passes choice;
    bool dups;
    Strings items;
  } cases[] = {
      {Passes::All(), true, {"ftp://f/", "http://a/", "http://only/"}},
      {Passes::All(), false, {"ftp://f/", "http://a/", "http://a/", "http://a/", "http://only/"}},
      {Passes::Only("ahref"), true, {"http://a/"}},
      {Passes::Only("http"), false, {"http://a/", "http://a/", "http://only/"}},
      {Passes::Only("ftp"), true, {"ftp://f/"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchFile(input, Choosing(c.choice, c.dups)).items, c.items);
  }
  EXPECT_TRUE(
      SearchFile(dir.Write("h.txt", "http://x/ http://y/\n"), Choosing(Passes::Only("ahref")))
          .items.empty());
}

TEST(SearchEngine, ReadingRulesReachTheList) {
  TempDir dir;
  const std::string bytes("http://a/\r\nhttp://b/\0http://c/\nhttp://d/\x1Ahttp://e/\n", 49);
  for (const bool watched : {true, false}) {
    SearchOptions options;
    options.watchProgress = watched;
    EXPECT_EQ(SearchFile(dir.Write("r.txt", bytes), options).items,
              (Strings{"http://a/", "http://b/", "http://d/"}));
  }
}

TEST(SearchEngine, CapIsReportedOncePerCappedPass) {
  // "http://a " is 9 bytes: 1,100 of them fit in one line of 9,999 bytes; 1,200 make a longer
  // line whose last 801 bytes are read as a line of their own, with a cap count of its own.
  const struct {
    int links;
    std::size_t count;
  } cases[] = {{1100, 1000}, {1200, 1089}};
  for (const auto& c : cases) {
    TempDir dir;
    std::string line;
    for (int i = 0; i < c.links; ++i) line += "http://a ";
    const EngineRun run =
        SearchFile(dir.Write("cap.txt", line + "\n"), Choosing(Passes::All(), false));
    EXPECT_EQ(run.events.caps, 1) << c.links;
    EXPECT_EQ(run.result.cappedPasses, 1u);
    EXPECT_EQ(run.result.count, c.count) << c.links;
  }
}

// Pages added one after another to one list give what each page searched on its own gives,
// joined: links, duplicates within and across pages, their pairs, the caps told.
TEST(SearchEngine, PagesAddedToOneListAsSearchedEachOnItsOwn) {
  std::string capped;
  for (int i = 0; i < 1005; ++i) capped += "ftp://" + std::to_string(i % 7) + " ";
  const std::pair<std::string, std::string> pages[] = {
      {"http://h/d/p.html", "<a href=\"x.html\"> <a href=\"../up\"> http://a/\n"},
      {"https://h/q?x", "<a href=\"x.html\"> http://a/ ftp://f/\x1A http://after/\n"},
      {"h/", std::string("<a href=\"/r\">\0<a href=\"n\">\nhttp://a/", 30)},
      {"http://h/cap", capped + "\n<a href=\"x.html\">"},
      {"http://h/empty", ""}};
  for (const bool resolve : {false, true}) {
    for (const bool unique : {true, false}) {
      SearchOptions options;
      options.resolveTargets = resolve;
      options.removeDuplicates = unique;
      options.watchProgress = false;
      testing::RecordingEvents eachEvents;
      LinkList expected;
      expected.SetUnique(unique);
      for (const auto& [address, bytes] : pages) {
        SearchInput input = SearchInput::FromBytes(bytes);
        CSearchEngine engine(WithBase(options, address), eachEvents);
        LinkList found;
        ASSERT_EQ(engine.Run(input, found).status, SearchStatus::Done);
        for (std::size_t i = 0; i < found.GetItemCount(); ++i) {
          expected.InsertJoined(address, "\t", found.GetItemText(i));
        }
      }
      testing::RecordingEvents addedEvents;
      CSearchEngine engine(options, addedEvents);
      LinkList added;
      added.SetUnique(unique);
      std::string prefix;
      for (const auto& [address, bytes] : pages) {
        added.SetPrefix(prefix.assign(address).append("\t"));
        ASSERT_EQ(engine.AddLinks(bytes, address, added), SearchStatus::Done);
      }
      added.SetPrefix({});
      added.SetUnique(false);
      expected.SetUnique(false);
      EXPECT_EQ(testing::ItemsOf(added), testing::ItemsOf(expected))
          << "resolve " << resolve << " unique " << unique;
      EXPECT_GT(added.GetItemCount(), 8u);
      EXPECT_EQ(addedEvents.caps, 1);
      EXPECT_EQ(eachEvents.caps, 1);
    }
  }
}

TEST(SearchEngine, AFolderCannotBeReadToTheEnd) {
  TempDir dir;
  SearchInput input = SearchInput::Open(dir.Path().string());
  ASSERT_TRUE(input.IsOpen());
  EngineRun run;
  RunEngine(run, input, WithBase({}));
  EXPECT_EQ(run.result.status, SearchStatus::ReadFailed);
  EXPECT_TRUE(run.items.empty());
  EXPECT_FALSE(SearchInput::Open(dir.File("missing")).IsOpen());
}

// Nothing read before a failure may pass for the whole list, whichever way it was read.
TEST(SearchEngine, AReadErrorLeavesNoLinks) {
  class Failing : public IByteSource {
   public:
    std::size_t Read(char* into, std::size_t size) override {
      if (done_) return 0;
      done_ = true;
      const std::string_view bytes = "http://a/\nhttp://b/\n";
      std::copy(bytes.begin(), bytes.end(), into);
      return std::min(size, bytes.size());
    }
    bool Failed() const override { return done_; }

   private:
    bool done_ = false;
  } source;
  SearchInput input = SearchInput::FromSource(source, 0);
  EngineRun run;
  RunEngine(run, input, WithBase({}));
  EXPECT_EQ(run.result.status, SearchStatus::ReadFailed);
  EXPECT_TRUE(run.items.empty());
}

// Links handed on as they are found: line by line in the order of the input (within a line,
// pass by pass), duplicates (when removed) and excluded links left out, the same links the
// sorted list holds, and no list.
TEST(SearchEngine, HandsLinksOnInInputOrder) {
  TempDir dir;
  const std::string input = dir.Write(
      "p.html",
      "http://z/ <a href=\"b.html\">\r\nhttp://ads/1 http://z/\nftp://y/\x1Ahttp://after/\n");
  const struct {
    bool dups;
    const char* exclude;
    Strings links;
  } cases[] = {
      {true, nullptr, {"http://site/b.html", "http://z/", "http://ads/1", "ftp://y/"}},
      {false,
       nullptr,
       {"http://site/b.html", "http://z/", "http://ads/1", "http://z/", "ftp://y/"}},
      {false, "a*ds", {"http://site/b.html", "http://z/", "http://z/", "ftp://y/"}},
  };
  for (const auto& c : cases) {
    for (const bool watched : {true, false}) {
      SearchOptions options;
      options.removeDuplicates = c.dups;
      options.excludeOn = c.exclude != nullptr;
      options.exclusion = c.exclude ? c.exclude : "";
      options.watchProgress = watched;
      SearchOptions sorted = options;
      Strings handed;
      options.onLink = [&](std::string_view link) { handed.emplace_back(link); };
      const EngineRun run = SearchFile(input, options);
      EXPECT_EQ(handed, c.links);
      EXPECT_TRUE(run.items.empty());
      EXPECT_EQ(run.result.count, c.links.size());
      EXPECT_EQ(run.events.positions.back(), 30000);
      Strings expected = SearchFile(input, sorted).items;
      std::sort(handed.begin(), handed.end());
      EXPECT_EQ(handed, expected);
    }
  }
}

// Read on one thread, the bar moves by the bytes done after each piece: 200 lines of 999
// bytes and a line break are 200,000 bytes, scale 20.
TEST(SearchEngineProgress, ReadingAdvancesByBytesDoneOverScale) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += std::string(999, 'x') + "\n";
  const EngineRun run = SearchFile(dir.Write("p.txt", bytes), {}, {.threads = 1});
  std::vector<int> expected = {0};
  // Each piece ends after the last whole line in it.
  const std::size_t piece = CSearchEngine::kProgressPiece;
  for (std::size_t done = piece / 1000 * 1000; done < bytes.size(); done += piece / 1000 * 1000) {
    expected.push_back(static_cast<int>(done / 20));
  }
  expected.push_back(10000);
  // The list is empty: the duplicate filter adds nothing, the exclusion filter is off.
  expected.push_back(10000 + 10000);
  expected.push_back(30000);
  EXPECT_EQ(run.events.positions, expected);
}

// A file of at least 10,000 bytes (scale 1) whose lines hold the given links.
std::string FileWithLinks(const TempDir& dir, const Strings& links) {
  std::string bytes(9999, ' ');
  bytes += '\n';
  for (const auto& link : links) bytes += link + "\n";
  return dir.Write("links.txt", bytes);
}

std::vector<int> Steps(const std::vector<int>& positions, std::size_t from, std::size_t count) {
  std::vector<int> steps;
  for (std::size_t i = from; i < from + count && i < positions.size(); ++i)
    steps.push_back(positions[i] - positions[i - 1]);
  return steps;
}

// The duplicates go as they are found, yet the filter steps once for every link found.
TEST(SearchEngineProgress, DuplicateFilterStepsOncePerLinkFound) {
  TempDir dir;
  const EngineRun run =
      SearchFile(FileWithLinks(dir, {"http://a/", "http://a/", "http://a/", "http://b/"}));
  EXPECT_EQ(run.items, (Strings{"http://a/", "http://b/"}));
  const auto& positions = run.events.positions;
  // 0, then the file's 10,040 bytes at scale 1; then four steps of 2500.
  const int read = 10000 + 4 * 10;
  ASSERT_GE(positions.size(), 7u);
  EXPECT_EQ(positions[1], read);
  EXPECT_EQ(Steps(positions, 2, 4), (std::vector<int>{2500, 2500, 2500, 2500}));
  EXPECT_EQ(positions[6], read + 10000 + 10000);  // exclusion off: one step of 10000
}

TEST(SearchEngineProgress, FilterStepSizes) {
  const struct {
    int items;
    bool exclusionRuns;
    std::vector<int> steps;  // the moves of the bar during the two filters
  } cases[] = {
      {1, false, {10000, 10000}},
      {3, false, {3333, 3333, 3333, 10000}},
      {3, true, {3333, 3333, 3333, 3333, 3333, 3333}},
      {0, false, {10000}},      // the duplicate filter takes no step on an empty list
      {0, true, {}},            // nor does the exclusion filter
      {10001, false, {10000}},  // more than 10,000 items: steps of 0
  };
  for (const auto& c : cases) {
    TempDir dir;
    Strings links;
    for (int i = 0; i < c.items; ++i) links.push_back("http://l/" + std::to_string(i));
    SearchOptions options;
    options.excludeOn = c.exclusionRuns;
    options.exclusion = "nothing-matches";
    const EngineRun run = SearchFile(FileWithLinks(dir, links), options);
    const auto& pos = run.events.positions;
    // Where reading left the bar: the file's bytes over the scale.
    const auto size = std::filesystem::file_size(dir.File("links.txt"));
    const double read = static_cast<double>(size) / static_cast<double>(size / 10000);
    const auto readEnd = std::find(pos.begin(), pos.end(), static_cast<int>(read));
    ASSERT_NE(readEnd, pos.end()) << c.items;
    std::vector<int> filterSteps;
    for (auto at = readEnd + 1; at + 1 < pos.end(); ++at) filterSteps.push_back(*at - *(at - 1));
    EXPECT_EQ(filterSteps, c.steps) << c.items << " items, exclusion " << c.exclusionRuns;
    EXPECT_EQ(pos.back(), 30000);
  }
}

}  // namespace
}  // namespace linkrake
