/*
 * Handles the save-results command. It asks for a path through a save dialog that offers each
 * entry of kSaveFilters and starts in the folder remembered last. It then passes the chosen path,
 * extension and filter index to SaveLinks, and shows a message box when nothing was saved.
 */
#include <string>
#include <vector>

#include "app/CExtractApp.h"
#include "app/CExtractDlg.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "output/SaveFilters.h"
#include "output/SaveResults.h"

namespace linkrake {
namespace {

std::vector<FileFilter> SaveFileFilters() {
  std::vector<FileFilter> filters;
  for (const SaveFilter& filter : kSaveFilters)
    filters.push_back({std::string(filter.description), std::string(filter.pattern)});
  return filters;
}

}  // namespace

void CExtractDlg::OnFileSaveResults() {
  CFileDialog dlg(false);
  dlg.SetFilters(SaveFileFilters());
  CExtractApp* app = AfxGetApp();
  if (app) dlg.SetInitialFolder(app->LastFileFolder());
  if (dlg.DoModal() != DialogAnswer::Ok) return;
  // The folder is remembered before saving, so a failed save still keeps it for the next dialog.
  if (app) app->RememberFileFolder(dlg.GetPathName());

  const std::string path = dlg.GetPathName();
  const std::string extension = dlg.GetFileExt();
  const int filterIndex = dlg.GetFilterIndex();
  // The page's title shows the base location as the edit has it now.
  if (filterIndex == kHtmlFilterIndex) UpdateData(true);

  const SaveOutcome outcome = SaveLinks(m_linkList, path, extension, filterIndex, m_strBase);
  if (!outcome.Saved()) {
    // An outcome without a message of its own falls back to the generic failure text for its
    // target path.
    AfxMessageBox(
        outcome.message.empty() ? SaveFailureMessage(outcome.target.path) : outcome.message,
        BoxType(BoxButtons::Ok));
  }
}

}  // namespace linkrake
