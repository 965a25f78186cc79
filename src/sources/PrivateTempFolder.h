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

  // The path of the file it holds.
  const std::string& FilePath() const { return filePath_; }

 private:
  PrivateTempFolder(std::string path, std::string filePath, int slot)
      : path_(std::move(path)), filePath_(std::move(filePath)), slot_(slot) {}

  std::string path_;
  std::string filePath_;
  int slot_;  // its place in the list the last-moment clean-up goes through; -1 for none
};

}  // namespace linkrake
