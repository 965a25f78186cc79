#include "registry/SettingsLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace linkrake {
namespace {

std::filesystem::path& OverrideFolder() {
  static std::filesystem::path folder;
  return folder;
}

// An absolute path from the environment, or nothing: a relative one would put the settings
// wherever the program happened to be started.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  const std::filesystem::path path(value == nullptr ? "" : value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

// The desktop's rule: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path DefaultSettingsFolder() {
  if (!OverrideFolder().empty()) return OverrideFolder();
  std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) {
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    const passwd* user = home.empty() ? getpwuid(getuid()) : nullptr;
    if (user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
    config = (home.empty() ? std::filesystem::path("/") : home) / ".config";
  }
  return config / "Morvane";
}

void SetDefaultSettingsFolder(std::filesystem::path folder) {
  OverrideFolder() = std::move(folder);
}

}  // namespace linkrake
