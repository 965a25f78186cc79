#include "sources/PrivateTempFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "posix/EndingSignals.h"

namespace linkrake {
namespace {

// What the last-moment clean-up removes, kept in fixed buffers: a signal handler may only make
// plain system calls on memory that is already there.
struct Slot {
  std::atomic<bool> used{false};
  char folder[PATH_MAX] = {};
  char file[PATH_MAX] = {};
};

std::array<Slot, 16>& Slots() {
  static std::array<Slot, 16> slots;
  return slots;
}

void RemoveLeftovers() {
  for (Slot& slot : Slots()) {
    if (!slot.used.load()) continue;
    ::unlink(slot.file);
    ::rmdir(slot.folder);
  }
}

// Once per process: at exit, and on the signals that end a program by default.
void InstallCleanUp() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(RemoveLeftovers);
    CleanUpOnEndingSignals(RemoveLeftovers);
  });
}

int ClaimSlot(const std::string& folder, const std::string& file) {
  if (folder.size() >= PATH_MAX || file.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < Slots().size(); ++i) {
    Slot& slot = Slots()[i];
    bool expected = false;
    if (!slot.used.compare_exchange_strong(expected, true)) continue;
    // Written while `used` already guards it: a signal in between removes a path not made yet.
    ::memcpy(slot.folder, folder.c_str(), folder.size() + 1);
    ::memcpy(slot.file, file.c_str(), file.size() + 1);
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Make(const std::string& parent,
                                                           std::string_view fileName) {
  if (parent.empty() || fileName.empty() || fileName.find('/') != std::string_view::npos)
    return nullptr;
  std::string pattern = parent;
  if (pattern.back() != '/') pattern += '/';
  pattern += "linkrake-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  InstallCleanUp();
  // mkdtemp makes the folder with mode 0700 under a name nobody else could have taken.
  if (!::mkdtemp(buffer.data())) return nullptr;
  std::string folder(buffer.data());
  std::string file = folder + "/" + std::string(fileName);
  const int slot = ClaimSlot(folder, file);
  return std::unique_ptr<PrivateTempFolder>(
      new PrivateTempFolder(std::move(folder), std::move(file), slot));
}

PrivateTempFolder::~PrivateTempFolder() {
  // Only this user can write here, so what is inside is ours; links are removed, not followed.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  if (slot_ >= 0) {
    Slot& slot = Slots()[static_cast<std::size_t>(slot_)];
    slot.folder[0] = slot.file[0] = '\0';
    slot.used.store(false);
  }
}

}  // namespace linkrake
