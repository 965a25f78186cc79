#pragma once
#include <functional>
#include <memory>
#include <string>

namespace linkrake {

// A folder the walk has open. Files in it are opened relative to it, by name, so that no path
// however deep is ever handed to the system whole; it stays open while anyone holds it.
class OpenFolder {
 public:
  explicit OpenFolder(int fd) : fd_(fd) {}
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder();
  int Descriptor() const { return fd_; }

 private:
  int fd_;
};
using FolderRef = std::shared_ptr<const OpenFolder>;

struct FolderWalkEvents {
  // A regular file below the folder: its name in the open folder, and its path for messages.
  std::function<void(const FolderRef& folder, const std::string& name, const std::string& path)>
      file;
  // Something below the folder (or the folder itself) that cannot be read, and the reason.
  std::function<void(const std::string& path, const std::string& reason)> failure;
  // A symbolic link back to a folder it lies in, which is not entered again.
  std::function<void(const std::string& path)> loop;
};

// Finds every regular file below `folder`, folder by folder in the byte order of the names, so
// that runs over the same tree come in the same order. Each folder is opened relative to the
// one it lies in: the depth is bounded by open descriptors only. Symbolic links below the
// folder are left alone unless `followLinks`; then the files and folders they lead to count as
// if they were there, except a folder that holds the link, which would lead round in a circle,
// and a folder the walk has been through already by another way, whose files are listed once.
// Pipes, devices and sockets are passed over: reading them could wait for ever.
void WalkFolder(const std::string& folder, bool followLinks, const FolderWalkEvents& events);

}  // namespace linkrake
