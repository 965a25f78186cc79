#pragma once
// A settings store in a temporary folder of its own, and the few helpers the store's tests share.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/SettingsStore.h"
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

// Runs `body` in a child process, which exits with what it returns; when the test runs as root,
// for whom permission bits bind nothing, the child runs as the user nobody and `folder` with
// everything in it is given to that user first. -1 when the child could not run.
int RunAsUser(const std::filesystem::path& folder, const std::function<int()>& body);

// Starts `body` in a child process, which exits with what it returns.
int StartChild(const std::function<int()>& body);
// The child's exit code, or -1 when it could not be started or did not exit normally.
int WaitChild(int pid);
inline int RunInChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }
// Waits until `file` exists, so that several children start their work together; false after 20 s.
bool WaitForFile(const std::filesystem::path& file);

}  // namespace linkrake::test
