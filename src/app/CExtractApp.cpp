#include "app/CExtractApp.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "app/CExtractDlg.h"
#include "framework/AppName.h"
#include "framework/FileDialog.h"
#include "framework/MainWindow.h"

namespace linkrake {
namespace {

CExtractApp* currentApp = nullptr;

// The name the program was started by; the settings key and every message box carry it.
std::string NameAfterExecutable() {
  const QStringList arguments = QCoreApplication::arguments();
  const QString started =
      arguments.isEmpty() ? QCoreApplication::applicationFilePath() : arguments.first();
  SetAppNameFromPath(started.toStdString());
  return AppName();
}

}  // namespace

// Where the file dialogs were last used, in the settings' section "Settings".
constexpr char kLastFileFolderEntry[] = "Last Folder";

// Next to the settings, so that Uninstall finds it; never Qt's file shared by every program.
constexpr char kFileDialogStateFolderName[] = "Linkrake file dialog";

CExtractApp::CExtractApp() : profile_(NameAfterExecutable(), store_) {
  SetFileDialogStateFolder((DefaultSettingsFolder() / kFileDialogStateFolderName).string());
  currentApp = this;
}

CExtractApp::~CExtractApp() {
  if (currentApp == this) currentApp = nullptr;
}

CExtractApp* AfxGetApp() { return currentApp; }

bool CExtractApp::InitInstance() {
  profile_.SetRegistryKey(kRegistryKey);
  profile_.LoadStdProfileSettings(4);

  CExtractDlg dlg;
  SetMainWindow(&dlg);
  // Exit and cancel end the same way.
  dlg.DoModal();
  SetMainWindow(nullptr);
  return false;
}

int CExtractApp::Run() {
  // InitInstance returns once the main dialog has ended: no message loop follows it.
  InitInstance();
  profile_.SaveStdProfileSettings();
  return 0;
}

std::string CExtractApp::LastFileFolder() const {
  const std::string folder =
      store_.ReadValue(profile_.Section(CAppProfile::kSettingsSection), kLastFileFolderEntry)
          .value_or("");
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return {};
  return folder;
}

void CExtractApp::RememberFileFolder(const std::string& chosenPath) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(chosenPath, error);
  if (chosenPath.empty() || error) return;
  const std::string key = profile_.Section(CAppProfile::kSettingsSection);
  const std::string folder = absolute.lexically_normal().parent_path().string();
  if (store_.ReadValue(key, kLastFileFolderEntry) != folder)
    store_.WriteValue(key, kLastFileFolderEntry, folder);
}

}  // namespace linkrake
