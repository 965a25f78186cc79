#include "cli/FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace linkrake {
namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

class Walker {
 public:
  Walker(bool followLinks, const FolderWalkEvents& events)
      : followLinks_(followLinks), events_(events) {}

  void Enter(const std::string& folder, const struct stat& status) {
    const FolderId id{status.st_dev, status.st_ino};
    if (std::find(open_.begin(), open_.end(), id) != open_.end()) {
      events_.loop(folder);
      return;
    }
    std::vector<std::string> names;
    if (!ReadNames(folder, names)) return;
    std::sort(names.begin(), names.end());
    open_.push_back(id);
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (const std::string& name : names) Visit(prefix + name);
    open_.pop_back();
  }

 private:
  // The names in the folder, read at once and the folder closed again, so that a deep tree
  // does not hold a descriptor for every level.
  bool ReadNames(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
      events_.failure(folder, std::strerror(errno));
      return false;
    }
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) {
      events_.failure(folder, std::strerror(error));
      return false;
    }
    return true;
  }

  void Visit(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      events_.failure(path, std::strerror(errno));
      return;
    }
    if (S_ISLNK(status.st_mode)) {
      if (!followLinks_) return;
      if (::stat(path.c_str(), &status) != 0) {
        events_.failure(path, std::strerror(errno));
        return;
      }
    }
    if (S_ISDIR(status.st_mode)) {
      Enter(path, status);
    } else if (S_ISREG(status.st_mode)) {
      events_.file(path);
    }
  }

  bool followLinks_;
  const FolderWalkEvents& events_;
  std::vector<FolderId> open_;  // the folders the walk is in, outermost first
};

}  // namespace

void WalkFolder(const std::string& folder, bool followLinks, const FolderWalkEvents& events) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    events.failure(folder, std::strerror(errno));
    return;
  }
  Walker walker(followLinks, events);
  walker.Enter(folder, status);
}

}  // namespace linkrake
