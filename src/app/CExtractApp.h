#pragma once
// The application object: names the application after its executable, sets up its settings,
// runs the main dialog as the main window and writes the settings back when it has ended.
#include <optional>
#include <string>

#include "registry/CAppProfile.h"
#include "registry/SettingsStore.h"

namespace linkrake {

class CExtractApp {
 public:
  // Settings in the user's store (the configuration folder, or wherever the process put it).
  CExtractApp();
  // Settings in `store` (tests give a temporary folder's).
  explicit CExtractApp(SettingsStore store);
  ~CExtractApp();
  CExtractApp(const CExtractApp&) = delete;
  CExtractApp& operator=(const CExtractApp&) = delete;

  // Start-up: runs the main dialog to its end and returns false, so that no message loop of
  // the application's own follows.
  bool InitInstance();
  // The exit processing: the recent-file list goes back to the store. Returns the exit code.
  int ExitInstance();
  // The whole life: start-up, then (with no message loop of its own) the exit processing.
  int Run();

  void AddToRecentFileList(const std::string& path);

  // A value of the application's own settings, under its key, section and entry; `fallback`
  // when there is none. Writing stores it at once; false when the store cannot be written.
  std::string GetProfileString(const char* section, const char* entry,
                               const std::string& fallback = {}) const;
  bool WriteProfileString(const char* section, const char* entry, const std::string& value);

  // The folder the file dialogs start in: the one a file was last chosen in, in this run or an
  // earlier one; empty when none is stored or it is gone.
  std::string LastFileFolder() const;
  // Keeps the folder of `chosenPath`, a file just chosen in a file dialog.
  void RememberFileFolder(const std::string& chosenPath);

  CAppProfile& Profile() { return *profile_; }

 private:
  SettingsStore store_;
  std::optional<CAppProfile> profile_;
};

// The application object while one exists, else nullptr.
CExtractApp* AfxGetApp();

}  // namespace linkrake
