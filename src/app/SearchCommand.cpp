#include "app/SearchCommand.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/CExtractDlg.h"
#include "app/DialogSearchHost.h"
#include "extract/BaseRule.h"
#include "extract/SearchInput.h"

namespace linkrake {
namespace {

// The engine's events shown in the dialog: its bar, and the cap as a message box.
class DialogEvents : public ISearchEvents {
 public:
  explicit DialogEvents(ISearchDialog& dialog) : dialog_(dialog) {}
  void SetRange(int low, int high) override { dialog_.SetRange(low, high); }
  void SetPos(int pos) override { dialog_.SetPos(pos); }
  void OnLineCapped() override { dialog_.ShowMessage(kCapMessage, MessageIcon::Error); }

 private:
  ISearchDialog& dialog_;
};

}  // namespace

CSearchCommand::CSearchCommand(ISearchDialog& dialog, std::string inputPath, std::string tempPath,
                               SearchOptions tuning)
    : dialog_(dialog),
      inputPath_(std::move(inputPath)),
      tempPath_(std::move(tempPath)),
      tuning_(std::move(tuning)) {}

CSearchCommand::Outcome CSearchCommand::Run() {
  addedNoLinksItem_ = false;
  LinkList& list = dialog_.List();
  list.DeleteAllItems();
  dialog_.DeleteColumn();

  // Opened once, for its length and its reading both: a named pipe has only one writer.
  SearchInput input = SearchInput::Open(inputPath_);
  if (!input.IsOpen()) return FailureEnd(kOpenFailedMessage, MessageIcon::Default);

  dialog_.UpdateData(true);
  if (ApplyBaseRule(dialog_.Base())) dialog_.UpdateData(false);
  dialog_.InsertColumn();

  SearchOptions options = tuning_;
  options.passes = dialog_.GetPasses();
  options.base = dialog_.Base();
  options.removeDuplicates = dialog_.IsRemoveDupsChecked();
  options.excludeOn = dialog_.IsRemoveLinesChecked();
  options.exclusion = dialog_.Exclude();
  options.watchProgress = true;
  DialogEvents events(dialog_);
  CSearchEngine engine(std::move(options), events);
  const SearchResult result = engine.Run(input, list);
  if (result.status != SearchStatus::Done) {
    // The engine has emptied the list: no part of it may pass for the whole.
    dialog_.DeleteColumn();
    input = SearchInput();
    return FailureEnd(FailureMessage(result.status), result.status == SearchStatus::ReadFailed
                                                         ? MessageIcon::Default
                                                         : MessageIcon::Error);
  }

  dialog_.SetItemCountText(std::to_string(result.count));
  engine.FinishProgress();
  dialog_.ShowMessage(kDoneMessage, MessageIcon::Default);
  if (list.GetItemText(0).empty()) {
    list.InsertItem(kNoLinksItem);
    addedNoLinksItem_ = true;
  }
  input = SearchInput();  // a file still open cannot be removed everywhere
  RemoveTempFile();
  return Outcome::Done;
}

CSearchCommand::Outcome CSearchCommand::FailureEnd(std::string_view message, MessageIcon icon) {
  dialog_.ShowMessage(message, icon);
  RemoveTempFile();
  return Outcome::InputFailed;
}

void CSearchCommand::RemoveTempFile() {
  if (tempPath_.empty()) return;
  std::error_code ignored;  // it may well not exist; nobody needs to hear about that
  std::filesystem::remove(tempPath_, ignored);
}

void CExtractDlg::OnSearch() {
  DialogSearchHost host(*this);
  CSearchCommand command(host, m_strInputPath, m_szTempPath);
  command.Run();
  RefreshList();
}

}  // namespace linkrake
