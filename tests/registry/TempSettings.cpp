#include "TempSettings.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "registry/SettingsLocation.h"

namespace linkrake::test {

std::filesystem::path TempSettings::Folder() const { return dir_.Path(); }

std::filesystem::path TempSettings::File() const { return Folder() / kSettingsFileName; }

std::string TempSettings::FileBytes() const {
  std::ifstream in(File(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempSettings::WriteFileBytes(std::string_view bytes) const {
  std::ofstream out(File(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> TempSettings::FolderEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

int RunAsUser(const std::filesystem::path& folder, const std::function<int()>& body) {
  return RunInChild([&] {
    if (::geteuid() != 0) return body();
    const uid_t nobody = 65534;
    std::error_code error;
    if (::lchown(folder.c_str(), nobody, nobody) != 0) return 98;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (::lchown(entry.path().c_str(), nobody, nobody) != 0) return 98;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 99;
    return body();
  });
}

int StartChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    _exit(body());
  }
  return child;
}

bool WaitForFile(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int WaitChild(int pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace linkrake::test
