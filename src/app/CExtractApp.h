#pragma once
// The application object: names the application after its executable, sets up its settings,
// runs the main dialog as the main window and writes the settings back when it has ended.
#include <string>

#include "framework/CAppProfile.h"
#include "registry/SettingsStore.h"

namespace linkrake {

class CExtractApp {
 public:
  // Settings in the user's store (the configuration folder, or wherever the process put it).
  CExtractApp();
  ~CExtractApp();
  CExtractApp(const CExtractApp&) = delete;
  CExtractApp& operator=(const CExtractApp&) = delete;

  // Start-up: runs the main dialog to its end and returns false, so that no message loop of
  // the application's own follows.
  bool InitInstance();
  // The whole life: start-up, then the exit processing, which writes the recent-file list back
  // to the store. Returns the exit code.
  int Run();

  void AddToRecentFileList(const std::string& path) { profile_.AddToRecentFileList(path); }

  // The folder the file dialogs start in: the one a file was last chosen in, in this run or an
  // earlier one; empty when none is stored or it is gone.
  std::string LastFileFolder() const;
  // Keeps the folder of `chosenPath`, a file just chosen in a file dialog.
  void RememberFileFolder(const std::string& chosenPath);

 private:
  SettingsStore store_;
  CAppProfile profile_;
};

// The application object while one exists, else nullptr.
CExtractApp* AfxGetApp();

}  // namespace linkrake
