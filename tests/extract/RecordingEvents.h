#pragma once
#include <functional>
#include <string>
#include <vector>

#include "extract/SearchEngine.h"

namespace linkrake::testing {

// The engine's events, written down.
class RecordingEvents : public ISearchEvents {
 public:
  void SetRange(int low, int high) override {
    log.push_back("Range " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetPos(int pos) override {
    positions.push_back(pos);
    if (onPos) onPos(pos);
  }
  void OnLineCapped() override {
    ++caps;
    log.push_back("Cap");
  }

  std::vector<int> positions;
  std::vector<std::string> log;
  int caps = 0;
  std::function<void(int)> onPos;  // a test's hook into the search while it reads
};

inline std::vector<std::string> ItemsOf(const LinkList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
  return items;
}

// One search as the window or the command line runs it, the bar finished when it is done.
struct EngineRun {
  SearchResult result;
  std::vector<std::string> items;
  RecordingEvents events;
};

inline void RunEngine(EngineRun& run, SearchInput& input, SearchOptions options,
                      SearchTuning tuning = {}) {
  LinkList list;
  CSearchEngine engine(std::move(options), run.events, tuning);
  run.result = engine.Run(input, list);
  if (run.result.status == SearchStatus::Done) engine.FinishProgress();
  run.items = ItemsOf(list);
}

inline SearchOptions WithBase(SearchOptions options, std::string base = "http://site") {
  options.base = std::move(base);
  return options;
}

}  // namespace linkrake::testing
