/*
 * Gives each store test a private temporary folder and reads or overwrites the settings file in it
 * as raw bytes. It also lists the folder and waits for a file to appear. File, Store and the byte
 * helpers all derive from the one TempDir, so bytes a test writes by hand are what a fresh store
 * reads.
 */
#include "TempSettings.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "registry/SettingsStore.h"

namespace linkrake::test {

std::filesystem::path TempSettings::Folder() const { return dir_.Path(); }

std::filesystem::path TempSettings::File() const { return Folder() / kSettingsFileName; }

std::string TempSettings::FileBytes() const {
  std::ifstream in(File(), std::ios::binary);
  // Reads the whole file in binary mode. A missing file yields an empty string.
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
  // Sorting makes the result independent of directory_iterator's order.
  std::ranges::sort(names);
  return names;
}

bool WaitForFile(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls once per millisecond until the file exists, and gives up after a 20 s deadline on the
  // steady clock.
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace linkrake::test
