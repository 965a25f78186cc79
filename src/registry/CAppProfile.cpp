#include "registry/CAppProfile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace linkrake {
namespace {

std::string EntryName(std::size_t index) {
  return CAppProfile::kRecentFileEntry + std::to_string(index + 1);
}

}  // namespace

CAppProfile::CAppProfile(std::string appName, SettingsStore store)
    : appName_(std::move(appName)), store_(std::move(store)) {}

void CAppProfile::SetRegistryKey(std::string key) { registryKey_ = std::move(key); }

std::string CAppProfile::AppRegistryKey() const {
  return registryKey_.empty() ? std::string() : "Software\\" + registryKey_ + "\\" + appName_;
}

std::string CAppProfile::SectionKey(const char* section) const {
  return AppRegistryKey() + "\\" + section;
}

void CAppProfile::LoadStdProfileSettings(std::size_t maxRecent) {
  maxRecent_ = std::min(maxRecent, kMaxRecentFiles);
  recentFiles_.clear();
  if (registryKey_.empty()) return;
  // Missing and empty entries are passed over, so the list has no holes.
  store_.Transaction(
      [this] {
        for (std::size_t i = 0; i < maxRecent_; ++i) {
          std::optional<std::string> path =
              store_.ReadValue(SectionKey(kRecentFileSection), EntryName(i));
          if (path && !path->empty()) recentFiles_.push_back(std::move(*path));
        }
      },
      false);
  // Reading opens the keys with create-if-missing; a store that cannot be written is no
  // reason not to start.
  store_.Transaction([this] {
    store_.CreateKey(SectionKey(kRecentFileSection));
    store_.CreateKey(SectionKey(kSettingsSection));
  });
}

void CAppProfile::AddToRecentFileList(const std::string& path) {
  if (maxRecent_ == 0 || path.empty()) return;
  // The list holds full paths, so a file reached by two relative names is one entry.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::string fullPath = error ? path : absolute.lexically_normal().string();
  std::erase(recentFiles_, fullPath);
  recentFiles_.insert(recentFiles_.begin(), fullPath);
  if (recentFiles_.size() > maxRecent_) recentFiles_.resize(maxRecent_);
}

bool CAppProfile::SaveStdProfileSettings() {
  if (registryKey_.empty() || maxRecent_ == 0) return true;
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
    entries.emplace_back(EntryName(i), recentFiles_[i]);
  }
  return store_.ReplaceKey(SectionKey(kRecentFileSection), entries);
}

}  // namespace linkrake
