#pragma once
// The search button's handler: the steps that touch the main dialog's controls, in their order
// around the engine, which does the reading, scanning and filtering.
#include <string>

#include "extract/LinkList.h"
#include "extract/Messages.h"
#include "extract/Passes.h"
#include "extract/Progress.h"
#include "extract/SearchEngine.h"

namespace linkrake {

// What a search needs of the main dialog: its list with its one column, its progress bar and
// count display, its option buttons, its two text members with their data exchange, and its
// message boxes.
class ISearchDialog : public IMessageSink, public IProgressBar {
 public:
  virtual LinkList& List() = 0;
  // The list's only column, "Address": taken away at the start of every search, put back
  // once the input has opened.
  virtual void DeleteColumn() = 0;
  virtual void InsertColumn() = 0;

  // The base location and exclusion texts, and the exchange with their edits.
  virtual std::string& Base() = 0;
  virtual std::string& Exclude() = 0;
  virtual void UpdateData(bool saveAndValidate) = 0;

  virtual Passes GetPasses() = 0;
  virtual bool IsRemoveDupsChecked() = 0;
  virtual bool IsRemoveLinesChecked() = 0;
  virtual void SetItemCountText(const std::string& text) = 0;
};

// One click of the search button: empties the list, opens the input once, completes the base,
// lets the engine search, shows the count and says it is done; then the temporary download
// file goes. A search that cannot finish leaves the list empty and says why.
class CSearchCommand {
 public:
  enum class Outcome { Done, InputFailed };

  // inputPath is the file to read; tempPath names the temporary download file, removed at the
  // end of every search (empty: there is none). tuning gives the engine's threads and chunk
  // size (tests make chunks small); its other fields are taken from the dialog.
  CSearchCommand(ISearchDialog& dialog, std::string inputPath, std::string tempPath,
                 SearchOptions tuning = {});

  Outcome Run();
  // Whether the search added the item that says nothing was found.
  bool AddedNoLinksItem() const { return addedNoLinksItem_; }

 private:
  // The read failure keeps the usual box; the others carry the error icon.
  Outcome FailureEnd(std::string_view message, MessageIcon icon);
  void RemoveTempFile();

  ISearchDialog& dialog_;
  std::string inputPath_;
  std::string tempPath_;
  SearchOptions tuning_;
  bool addedNoLinksItem_ = false;
};

}  // namespace linkrake
