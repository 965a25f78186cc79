#include "about/Uninstall.h"

#include "framework/MessageBox.h"
#include "registry/ProductKeys.h"

namespace linkrake {

UninstallResult RunUninstall(SettingsStore store) {
  if (AfxMessageBox(kUninstallConfirmMessage, BoxType(BoxButtons::YesNoCancel, BoxIcon::Question)) != IDYES)
    return UninstallResult::NotConfirmed;
  // A key that is not there counts as removed.
  if (!store.deleteTree(kProductKey)) {
    AfxMessageBox(kUninstallFailedMessage, BoxType(BoxButtons::Ok, BoxIcon::Error));
    return UninstallResult::Failed;
  }
  AfxMessageBox(kUninstallDoneMessage, BoxType(BoxButtons::Ok, BoxIcon::Information));
  return UninstallResult::Removed;
}

}  // namespace linkrake
