/*
 * Implements ISearchDialog in memory for tests, keeping every value a search sets in a public
 * field and appending a line to log for most calls, so a test can check both the final state and
 * the order of calls. UpdateData copies between the edit fields (baseEdit, excludeEdit) and the
 * member fields (base, exclude) in the direction save picks, and always returns true. Choices
 * builds SearchOptions from choice, removeDups and removeLines, which a test sets before the
 * search runs. SetPos records each position and then calls onPos when set, so a test can act while
 * the search is reading.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/SearchCommand.h"

namespace linkrake::testing {

// The main dialog as a search sees it, with every call written down.
class RecordingDialog : public ISearchDialog {
 public:
  LinkList& List() override { return list; }
  void SetColumn(bool present) override {
    hasColumn = present;
    log.push_back(present ? "InsertColumn" : "DeleteColumn");
  }
  std::string& Base() override { return base; }
  std::string& Exclude() override { return exclude; }
  bool UpdateData(bool save) override {
    if (save) {
      base = baseEdit;
      exclude = excludeEdit;
    } else {
      baseEdit = base;
      excludeEdit = exclude;
    }
    log.push_back(save ? "UpdateData(TRUE)" : "UpdateData(FALSE)");
    return true;
  }
  SearchOptions Choices() override {
    SearchOptions options;
    options.passes = choice;
    options.removeDuplicates = removeDups;
    options.excludeOn = removeLines;
    return options;
  }
  void SetItemCountText(const std::string& text) override {
    countText = text;
    log.push_back("Count " + text);
  }
  void ShowMessage(std::string_view text, MessageIcon icon) override {
    messages.emplace_back(text);
    icons.push_back(icon);
    log.push_back("Message " + std::string(text));
  }
  // Logged only: the range is not kept in a field.
  void SetRange(int low, int high) override {
    log.push_back("Range " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetPos(int pos) override {
    positions.push_back(pos);
    if (onPos) onPos(pos);
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    // Reads the list back as one string per item, in row order.
    for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
    return items;
  }

  LinkList list;
  bool hasColumn = true;
  std::string base, exclude;                          // the dialog's members
  std::string baseEdit = "http://site", excludeEdit;  // what the edits show
  Passes choice = Passes::All();
  bool removeDups = true;
  bool removeLines = false;
  // Starts as "unchanged" so a test can tell whether SetItemCountText was ever called.
  std::string countText = "unchanged";
  std::vector<std::string> messages;
  std::vector<MessageIcon> icons;
  std::vector<int> positions;
  std::vector<std::string> log;
  std::function<void(int)> onPos;  // a test's hook into the search while it reads
};

}  // namespace linkrake::testing
