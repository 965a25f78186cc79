#pragma once
#include <functional>
#include <string>

namespace linkrake {

struct FolderWalkEvents {
  // A regular file below the folder, by its path.
  std::function<void(const std::string& path)> file;
  // Something below the folder (or the folder itself) that cannot be read, and the reason.
  std::function<void(const std::string& path, const std::string& reason)> failure;
  // A symbolic link back to a folder it lies in, which is not entered again.
  std::function<void(const std::string& path)> loop;
};

// Finds every regular file below `folder`, folder by folder in the byte order of the names, so
// that runs over the same tree come in the same order. Symbolic links below the folder are left
// alone unless `followLinks`; then the files and folders they lead to count as if they were
// there, except a folder that holds the link, which would lead round in a circle. Pipes,
// devices and sockets are passed over: reading them could wait for ever.
void WalkFolder(const std::string& folder, bool followLinks, const FolderWalkEvents& events);

}  // namespace linkrake
