#pragma once
// The application's name: the caption of every message box and the last part of the settings
// key; the executable's file name without its extension. "" until set.
#include <filesystem>
#include <string>

namespace linkrake {

inline std::string g_appName;

inline void SetAppNameFromPath(const std::string& executablePath) {
  g_appName = std::filesystem::path(executablePath).stem().string();
}
inline const std::string& AppName() { return g_appName; }

}  // namespace linkrake
