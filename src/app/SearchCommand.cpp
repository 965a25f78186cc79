#include "app/SearchCommand.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "extract/BaseRule.h"
#include "extract/SearchInput.h"

namespace linkrake {
namespace {

// Goes at the end of every search; it may well not exist, and nobody needs to hear about that.
void RemoveTempFile(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove(path, ignored);
}

bool FailureEnd(ISearchDialog& dialog, std::string_view message, MessageIcon icon,
                const std::string& tempPath) {
  dialog.ShowMessage(message, icon);
  RemoveTempFile(tempPath);
  return false;
}

}  // namespace

bool RunSearch(ISearchDialog& dialog, const std::string& inputPath, const std::string& tempPath) {
  LinkList& list = dialog.List();
  list.DeleteAllItems();
  dialog.SetColumn(false);

  // Opened once, for its length and its reading both: a named pipe has only one writer.
  SearchInput input = SearchInput::Open(inputPath);
  // The read failure keeps the usual box; the others carry the error icon.
  if (!input.IsOpen())
    return FailureEnd(dialog, kOpenFailedMessage, MessageIcon::Default, tempPath);

  dialog.UpdateData(true);
  if (ApplyBaseRule(dialog.Base())) dialog.UpdateData(false);
  dialog.SetColumn(true);

  SearchOptions options = dialog.Choices();
  options.base = dialog.Base();
  options.exclusion = dialog.Exclude();
  options.watchProgress = true;
  CSearchEngine engine(std::move(options), dialog);
  const SearchResult result = engine.Run(input, list);
  input = SearchInput();  // a file still open cannot be removed everywhere
  if (result.status != SearchStatus::Done) {
    // The engine has emptied the list: no part of it may pass for the whole.
    dialog.SetColumn(false);
    return FailureEnd(
        dialog, FailureMessage(result.status),
        result.status == SearchStatus::ReadFailed ? MessageIcon::Default : MessageIcon::Error,
        tempPath);
  }

  dialog.SetItemCountText(std::to_string(result.count));
  engine.FinishProgress();
  dialog.ShowMessage(kDoneMessage, MessageIcon::Default);
  if (list.GetItemText(0).empty()) list.InsertItem(kNoLinksItem);
  RemoveTempFile(tempPath);
  return true;
}

}  // namespace linkrake
