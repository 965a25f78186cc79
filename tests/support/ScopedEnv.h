#pragma once
// Environment variables set or cleared for one scope, their old values back afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace linkrake::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(saved_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> saved_;
};

// Points the program's user settings at a folder of the test's: the program finds its settings
// folder ("<config>/Morvane") through $XDG_CONFIG_HOME.
class ConfigHome : public ScopedEnv {
 public:
  explicit ConfigHome(const std::filesystem::path& folder)
      : ScopedEnv("XDG_CONFIG_HOME", folder.string()), folder_(folder) {}

  // The folder that holds the settings file.
  std::filesystem::path SettingsFolder() const { return folder_ / "Morvane"; }

 private:
  std::filesystem::path folder_;
};

}  // namespace linkrake::testing
