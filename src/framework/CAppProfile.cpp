#include "framework/CAppProfile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace linkrake {
namespace {

std::string EntryName(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

void CAppProfile::LoadStdProfileSettings(std::size_t maxRecent) {
  maxRecent_ = maxRecent;
  recentFiles_.clear();
  // Missing and empty entries are passed over, so the list has no holes. Reading opens the keys
  // with create-if-missing; a store that cannot be written is no reason not to start.
  store_.Transaction([this] {
    for (std::size_t i = 0; i < maxRecent_; ++i) {
      std::optional<std::string> path = store_.ReadValue(Section(kRecentFileSection), EntryName(i));
      if (path && !path->empty()) recentFiles_.push_back(std::move(*path));
    }
    store_.CreateKey(Section(kRecentFileSection));
    store_.CreateKey(Section(kSettingsSection));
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
  if (maxRecent_ == 0) return true;
  // The changes of one transaction are taken all or none.
  bool taken = false;
  const bool stored = store_.Transaction([&] {
    taken = store_.DeleteTree(Section(kRecentFileSection));
    for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
      store_.WriteValue(Section(kRecentFileSection), EntryName(i), recentFiles_[i]);
    }
    store_.CreateKey(Section(kRecentFileSection));
  });
  return stored && taken;
}

}  // namespace linkrake
