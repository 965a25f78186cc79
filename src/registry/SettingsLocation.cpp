#include "registry/SettingsLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace linkrake {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& OverrideFolder() {
  static std::filesystem::path folder;
  return folder;
}

// An absolute path from the environment, or nothing: a relative one would put the settings
// wherever the program happened to be started.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return {};
  }
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = AbsoluteFromEnvironment("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
      home = user->pw_dir;
    }
  }
  return home.empty() ? std::filesystem::path("/") : home;
}

// The desktop's rule: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path UserConfigFolder() {
  std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  return config.empty() ? HomeFolder() / ".config" : config;
}

}  // namespace

std::filesystem::path DefaultSettingsFolder() {
  {
    const std::lock_guard lock(OverrideMutex());
    if (!OverrideFolder().empty()) {
      return OverrideFolder();
    }
  }
  return UserConfigFolder() / "Morvane";
}

void SetDefaultSettingsFolder(std::filesystem::path folder) {
  const std::lock_guard lock(OverrideMutex());
  OverrideFolder() = std::move(folder);
}

}  // namespace linkrake
