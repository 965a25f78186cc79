#include "cli/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace linkrake {

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  auto operator<=>(const FolderId&) const = default;
};

struct Entry {
  std::string name;
  unsigned char type;  // as readdir tells it; DT_UNKNOWN where the file system does not
  bool operator<(const Entry& other) const { return name < other.name; }
};

// A deep tree keeps one descriptor open for every level: as many as the system lets us have.
void AllowAllDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

class Walker {
 public:
  Walker(bool followLinks, const FolderWalkEvents& events)
      : followLinks_(followLinks), events_(events) {}

  // fd: the folder, open; it is closed here.
  void Enter(int fd, const std::string& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
      events_.failure(path, std::strerror(errno));
      ::close(fd);
      return;
    }
    const FolderId id{status.st_dev, status.st_ino};
    if (std::find(open_.begin(), open_.end(), id) != open_.end()) {
      events_.loop(path);
      ::close(fd);
      return;
    }
    // Reached again through another link: its files are listed already.
    if (followLinks_ && !seen_.insert(id).second) {
      ::close(fd);
      return;
    }
    std::vector<Entry> entries;
    if (!ReadEntries(fd, path, entries)) {
      ::close(fd);
      return;
    }
    std::sort(entries.begin(), entries.end());
    const FolderRef folder = std::make_shared<const OpenFolder>(fd);
    open_.push_back(id);
    const std::string prefix = path.ends_with('/') ? path : path + "/";
    for (const Entry& entry : entries) Visit(folder, entry, prefix + entry.name);
    open_.pop_back();
  }

 private:
  // The entries of the folder, read at once; the descriptor stays open for what lies in it.
  bool ReadEntries(int fd, const std::string& path, std::vector<Entry>& entries) {
    const int listingFd = ::dup(fd);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (listing == nullptr) {
      const int error = errno;
      if (listingFd >= 0) ::close(listingFd);
      events_.failure(path, std::strerror(error));
      return false;
    }
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) break;
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") entries.push_back({std::string(name), entry->d_type});
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) {
      events_.failure(path, std::strerror(error));
      return false;
    }
    return true;
  }

  void Visit(const FolderRef& folder, const Entry& entry, const std::string& path) {
    unsigned char type = entry.type;
    const int at = folder->Descriptor();
    if (type == DT_UNKNOWN || (type == DT_LNK && followLinks_)) {
      struct stat status {};
      const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
      if (::fstatat(at, entry.name.c_str(), &status, flags) != 0) {
        events_.failure(path, std::strerror(errno));
        return;
      }
      type = S_ISDIR(status.st_mode)   ? DT_DIR
             : S_ISREG(status.st_mode) ? DT_REG
             : S_ISLNK(status.st_mode) ? DT_LNK
                                       : DT_UNKNOWN;
      if (type == DT_LNK && !followLinks_) return;
    }
    if (type == DT_REG) {
      events_.file(folder, entry.name, path);
    } else if (type == DT_DIR) {
      // Without -L a folder swapped for a link since it was listed is not followed either.
      const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks_ ? 0 : O_NOFOLLOW);
      const int fd = ::openat(at, entry.name.c_str(), flags);
      if (fd < 0) {
        events_.failure(path, std::strerror(errno));
        return;
      }
      Enter(fd, path);
    }
  }

  bool followLinks_;
  const FolderWalkEvents& events_;
  std::vector<FolderId> open_;  // the folders the walk is in, outermost first
  std::set<FolderId> seen_;     // with links followed: every folder entered
};

}  // namespace

void WalkFolder(const std::string& folder, bool followLinks, const FolderWalkEvents& events) {
  AllowAllDescriptors();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    events.failure(folder, std::strerror(errno));
    return;
  }
  Walker walker(followLinks, events);
  walker.Enter(fd, folder);
}

}  // namespace linkrake
