/*
 * Checks the exclusion filter, from the pattern made of the user's text to the links an engine run
 * keeps, and the duplicate filter's sorting and progress steps. Engine runs read a small file
 * written to a temporary folder and record the kept items and the bar's positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "extract/Filters.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using Strings = std::vector<std::string>;

// With 300 leading stars, 255 are dropped and 45 remain (300 - 255); the stars after "ads" stay
// because the budget is already spent.
TEST(ExclusionPattern, DropsTheFirst255Stars) {
  EXPECT_EQ(MakeExclusionPattern("ads"), "ads");
  EXPECT_EQ(MakeExclusionPattern("*.gif"), ".gif");
  EXPECT_EQ(MakeExclusionPattern("ad*s"), "ads");
  EXPECT_EQ(MakeExclusionPattern("*"), "");
  const std::string stars300(300, '*');
  EXPECT_EQ(MakeExclusionPattern(stars300 + "ads" + stars300),
            std::string(45, '*') + "ads" + stars300);
}

TEST(ExclusionFilter, RemovesLinksThatContainThePattern) {
  const Strings links = {"http://ads/1", "http://ads/2", "http://x/", "http://x/banner.gif",
                         "http://y/ads banner"};
  // Matching is case-sensitive, so "ADS" drops nothing. A pattern that keeps stars matches no
  // link, so every link stays, while "*" becomes empty and drops every link.
  const std::string stars300(300, '*');
  const struct {
    std::string exclusion;
    Strings kept;
  } cases[] = {
      {"ads", {"http://x/", "http://x/banner.gif"}},
      {"ADS", links},
      {"*.gif", {"http://ads/1", "http://ads/2", "http://x/", "http://y/ads banner"}},
      {"ad*s", {"http://x/", "http://x/banner.gif"}},
      {"ads banner", {"http://ads/1", "http://ads/2", "http://x/", "http://x/banner.gif"}},
      {"*", {}},
      {stars300 + "ads" + stars300, links},
  };
  // As anchor targets, since an http link ends at a blank and "http://y/ads banner" holds one.
  testing::TempDir dir;
  std::string bytes;
  for (const auto& link : links) bytes += "<a href=\"" + link + "\">\n";
  const std::string input = dir.Write("links.html", bytes);
  for (const auto& c : cases) {
    SearchOptions options;
    options.passes = Passes::Only("ahref");
    options.excludeOn = true;
    options.exclusion = c.exclusion;
    SearchInput file = SearchInput::Open(input);
    testing::EngineRun run;
    testing::RunEngine(run, file, testing::WithBase(options));
    EXPECT_EQ(run.items, c.kept) << c.exclusion.substr(0, 20);
  }
}

TEST(ExclusionFilter, AnEmptyEditRunsNoFilter) {
  testing::TempDir dir;
  SearchOptions options;
  // The filter is switched on but its text is left empty, so the one link must come through
  // untouched.
  options.excludeOn = true;
  SearchInput file = SearchInput::Open(dir.Write("l.txt", "http://a/\n"));
  testing::EngineRun run;
  testing::RunEngine(run, file, testing::WithBase(options));
  EXPECT_EQ(run.items, Strings{"http://a/"});
  // The bar: 0 while reading the small file, the two filters' 10000 each, then the end.
  EXPECT_EQ(run.events.positions, (std::vector<int>{0, 30000}));
}

TEST(DuplicateFilter, LeavesEveryTextOnceAndKeepsNearTwins) {
  LinkList list;
  for (const char* text :
       {"http://a/", "http://A/", "http://a", "http://a/", "http://b/", "http://a/"})
    list.InsertItem(text);
  testing::RecordingEvents bar;
  ProgressTracker progress(bar);
  progress.Start(60000);  // scale 6
  RemoveDuplicateLinks(list, progress);
  Strings items;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
  EXPECT_EQ(items, (Strings{"http://A/", "http://a", "http://a/", "http://b/"}));
  // Six steps of 10000 / 6 = 1666.
  EXPECT_EQ(bar.positions, (std::vector<int>{0, 1666, 3332, 4998, 6664, 8330, 9996}));
}

}  // namespace
}  // namespace linkrake
