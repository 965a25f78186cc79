#pragma once
// A folder of this program's own inside the temporary directory, readable by its owner only,
// so that two running windows never share a temporary file and nobody else can put one in
// their way.
#include <memory>
#include <string>
#include <string_view>

namespace linkrake {

class PrivateTempFolder {
 public:
  // Makes a new folder "linkrake-XXXXXX" (mode 0700) inside `parent` that is to hold the one
  // file `fileName`; nullptr when it cannot. Should the program end without destroying it (by
  // exit() or by SIGTERM, SIGHUP or SIGINT, as when the desktop session ends), the file and
  // the folder are removed all the same.
  static std::unique_ptr<PrivateTempFolder> Make(const std::string& parent,
                                                 std::string_view fileName);
  // Removes the folder with whatever is still in it.
  ~PrivateTempFolder();

  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  // The folder's path, without a final '/'.
  const std::string& Path() const { return m_strPath; }
  // The path of the file it holds.
  const std::string& FilePath() const { return m_strFilePath; }

 private:
  PrivateTempFolder(std::string path, std::string filePath, int slot)
      : m_strPath(std::move(path)), m_strFilePath(std::move(filePath)), m_slot(slot) {}

  std::string m_strPath;
  std::string m_strFilePath;
  int m_slot;  // its place in the list the last-moment clean-up goes through; -1 for none
};

}  // namespace linkrake
