#include "app/CExtractApp.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/CExtractDlg.h"
#include "framework/AppName.h"
#include "framework/FileDialog.h"
#include "framework/MainWindow.h"
#include "registry/ProductKeys.h"

namespace linkrake {
namespace {

CExtractApp*& CurrentApp() {
  static CExtractApp* app = nullptr;
  return app;
}

// The name the program was started by; the settings key and every message box carry it.
void NameAfterExecutable() {
  const QStringList arguments = QCoreApplication::arguments();
  const QString started =
      arguments.isEmpty() ? QCoreApplication::applicationFilePath() : arguments.first();
  SetAppNameFromPath(started.toStdString());
}

}  // namespace

// Where the file dialogs were last used, in the settings' section "Settings".
constexpr char kLastFileFolderEntry[] = "Last Folder";

// Next to the settings, so that Uninstall finds it; never Qt's file shared by every program.
constexpr char kFileDialogStateFolderName[] = "Linkrake file dialog";

CExtractApp::CExtractApp() : CExtractApp(SettingsStore()) {
  SetFileDialogStateFolder((DefaultSettingsFolder() / kFileDialogStateFolderName).string());
}

CExtractApp::CExtractApp(SettingsStore store) : store_(store) {
  NameAfterExecutable();
  profile_.emplace(AppName(), std::move(store));
  CurrentApp() = this;
}

CExtractApp::~CExtractApp() {
  if (CurrentApp() == this) CurrentApp() = nullptr;
}

CExtractApp* AfxGetApp() { return CurrentApp(); }

bool CExtractApp::InitInstance() {
  profile_->SetRegistryKey(kRegistryKey);
  profile_->LoadStdProfileSettings(4);

  CExtractDlg dlg;
  SetMainWindow(&dlg);
  // Exit and cancel end the same way.
  dlg.DoModal();
  SetMainWindow(nullptr);
  return false;
}

int CExtractApp::ExitInstance() {
  profile_->SaveStdProfileSettings();
  return 0;
}

int CExtractApp::Run() {
  // InitInstance returns once the main dialog has ended: no message loop follows it.
  InitInstance();
  return ExitInstance();
}

void CExtractApp::AddToRecentFileList(const std::string& path) {
  profile_->AddToRecentFileList(path);
}

std::string CExtractApp::GetProfileString(const char* section, const char* entry,
                                          const std::string& fallback) const {
  const std::string key = profile_->AppRegistryKey();
  if (key.empty()) return fallback;
  return store_.ReadValue(key + "\\" + section, entry).value_or(fallback);
}

bool CExtractApp::WriteProfileString(const char* section, const char* entry,
                                     const std::string& value) {
  const std::string key = profile_->AppRegistryKey();
  return !key.empty() && store_.WriteValue(key + "\\" + section, entry, value);
}

std::string CExtractApp::LastFileFolder() const {
  const std::string folder = GetProfileString(CAppProfile::kSettingsSection, kLastFileFolderEntry);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return {};
  return folder;
}

void CExtractApp::RememberFileFolder(const std::string& chosenPath) {
  if (chosenPath.empty()) return;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(chosenPath, error);
  if (error) return;
  const std::string folder = absolute.lexically_normal().parent_path().string();
  if (folder != GetProfileString(CAppProfile::kSettingsSection, kLastFileFolderEntry))
    WriteProfileString(CAppProfile::kSettingsSection, kLastFileFolderEntry, folder);
}

}  // namespace linkrake
