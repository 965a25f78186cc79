#include "app/CExtractApp.h"

#include <QCoreApplication>
#include <utility>

#include "app/CExtractDlg.h"
#include "framework/AppName.h"
#include "framework/FileDialog.h"
#include "framework/MainWindow.h"
#include "registry/ProductKeys.h"
#include "registry/SettingsLocation.h"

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

// Next to the settings, so that Uninstall finds it; never Qt's file shared by every program.
constexpr char kFileDialogStateFolderName[] = "Linkrake file dialog";

CExtractApp::CExtractApp() : CExtractApp(SettingsStore()) {
  SetFileDialogStateFolder((DefaultSettingsFolder() / kFileDialogStateFolderName).string());
}

CExtractApp::CExtractApp(SettingsStore store) {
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

}  // namespace linkrake
