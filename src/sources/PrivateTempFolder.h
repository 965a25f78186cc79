#pragma once
// A folder of this program's own inside the temporary directory, readable by its owner only,
// so that two running windows never share a temporary file and nobody else can put one in
// their way.
#include <memory>
#include <string>

namespace linkrake {

class PrivateTempFolder {
 public:
  // Makes a new folder "linkrake-XXXXXX" (mode 0700) inside `parent`; nullptr when it cannot.
  static std::unique_ptr<PrivateTempFolder> Make(const std::string& parent);
  // Removes the folder with whatever is still in it.
  ~PrivateTempFolder();

  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  // The folder's path, without a final '/'.
  const std::string& Path() const { return m_strPath; }

 private:
  explicit PrivateTempFolder(std::string path) : m_strPath(std::move(path)) {}

  std::string m_strPath;
};

}  // namespace linkrake
