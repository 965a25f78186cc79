#pragma once
// A settings store in a temporary folder of its own, and the few helpers the store's tests share.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace linkrake::test {

class TempSettings {
 public:
  std::filesystem::path Folder() const;
  std::filesystem::path File() const;
  SettingsStore Store() const { return SettingsStore(Folder()); }

  std::string FileBytes() const;
  void WriteFileBytes(std::string_view bytes) const;
  // Names of everything in the folder, sorted.
  std::vector<std::string> FolderEntries() const;

 private:
  linkrake::testing::TempDir dir_;
};

using testing::RunAsUser;
using testing::RunInChild;
using testing::StartChild;
using testing::WaitChild;

// Waits until `file` exists, so that several children start their work together; false after 20 s.
bool WaitForFile(const std::filesystem::path& file);

}  // namespace linkrake::test
