#include "about/Uninstall.h"

#include <filesystem>
#include <system_error>

#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "registry/ProductKeys.h"

namespace linkrake {
namespace {

// The file dialog's own state file, and its folder once empty; nothing else in it is touched.
void RemoveFileDialogState() {
  const std::string& folder = FileDialogStateFolder();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(folder) / kFileDialogStateFile, ignored);
  std::filesystem::remove(folder, ignored);
}

}  // namespace

UninstallResult RunUninstall(SettingsStore store) {
  if (AfxMessageBox(kUninstallConfirmMessage,
                    BoxType(BoxButtons::YesNoCancel, BoxIcon::Question)) != DialogAnswer::Yes)
    return UninstallResult::NotConfirmed;
  // A key that is not there counts as removed.
  if (!store.DeleteTree(kProductKey)) {
    AfxMessageBox(kUninstallFailedMessage, BoxType(BoxButtons::Ok, BoxIcon::Error));
    return UninstallResult::Failed;
  }
  RemoveFileDialogState();
  AfxMessageBox(kUninstallDoneMessage, BoxType(BoxButtons::Ok, BoxIcon::Information));
  return UninstallResult::Removed;
}

}  // namespace linkrake
