#pragma once
// The application's own settings in the per-user store, under "Software\<registry key>\<name>":
// the list of recently opened files, read at start and written back at exit.
#include <cstddef>
#include <string>
#include <vector>

#include "registry/SettingsStore.h"

namespace linkrake {

// The program's registry key, given to SetRegistryKey (kProductKey is the same key).
inline constexpr char kRegistryKey[] = "Morvane\\Linkrake\\2.2";

class CAppProfile {
 public:
  static constexpr char kRecentFileSection[] = "Recent File List";  // entries File1, File2, ...
  static constexpr char kSettingsSection[] = "Settings";

  explicit CAppProfile(std::string appName, SettingsStore store = SettingsStore())
      : appName_(std::move(appName)), store_(std::move(store)) {}

  void SetRegistryKey(std::string key) { registryKey_ = std::move(key); }
  // "Software\<registry key>\<name>", an unusable path before SetRegistryKey.
  std::string AppRegistryKey() const { return "Software\\" + registryKey_ + "\\" + appName_; }

  // Reads at most maxRecent entries, making the application's key and its two sections if they
  // are missing. A store that cannot be read leaves an empty list; the program goes on.
  void LoadStdProfileSettings(std::size_t maxRecent);
  // Puts the full path at the front (a relative one is taken from the working folder); an equal
  // entry moves there, the oldest drops off when full. Nothing happens for an empty path.
  void AddToRecentFileList(const std::string& path);
  // The exit processing: the section is emptied and the list written again, in one step. False
  // when the store could not be written.
  bool SaveStdProfileSettings();
  // The key of one of the application's sections.
  std::string Section(const char* name) const { return AppRegistryKey() + "\\" + name; }

 private:
  std::string appName_;
  SettingsStore store_;
  std::string registryKey_;
  std::vector<std::string> recentFiles_;
  std::size_t maxRecent_ = 0;  // 0: no list was loaded
};

}  // namespace linkrake
