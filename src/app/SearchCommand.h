#pragma once
// The search button's handler: the steps that touch the main dialog's controls, in their order
// around the engine, which does the reading, scanning and filtering.
#include <string>

#include "extract/LinkList.h"
#include "extract/Messages.h"
#include "extract/SearchEngine.h"

namespace linkrake {

// What a search needs of the main dialog: its list with its one column, its progress bar and
// count display, its option controls, its two text members with their data exchange, and its
// message boxes.
class ISearchDialog : public IMessageSink, public ISearchEvents {
 public:
  // The cap of links in one line shows as a message box.
  void OnLineCapped() override { ShowMessage(kCapMessage, MessageIcon::Error); }
  virtual LinkList& List() = 0;
  // The list's only column, "Address": taken away at the start of every search, put back once
  // the input has opened.
  virtual void SetColumn(bool present) = 0;
  virtual std::string& Base() = 0;
  virtual std::string& Exclude() = 0;
  virtual bool UpdateData(bool saveAndValidate) = 0;
  // The kinds of link, "Remove duplicates" and "Remove lines that contain:" as the controls
  // have them.
  virtual SearchOptions Choices() = 0;
  virtual void SetItemCountText(const std::string& text) = 0;
};

// One click of the search button: empties the list, opens the input once, completes the base,
// lets the engine search, shows the count and says it is done; then the temporary download
// file (tempPath, empty for none) goes. A search that cannot finish leaves the list empty,
// says why and returns false.
bool RunSearch(ISearchDialog& dialog, const std::string& inputPath, const std::string& tempPath);

}  // namespace linkrake
