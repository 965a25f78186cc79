#include "output/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "output/SaveRefusal.h"
#include "output/UnfinishedSave.h"

namespace linkrake {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameTries = 100;
// Keeps the temporary name within the file system's name limit however long the target's is.
constexpr std::size_t kMaxNameStem = 64;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links in sticky, world-writable folders such as /tmp, applied here
// because the links are read here and the kernel then only sees the path they lead to: a link
// there is followed only when it belongs to the user or to the folder's owner. Anyone else's
// link may have been planted to aim the save at a file of the user's.
std::error_code MayFollow(const std::string& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == ::geteuid()) {
    return {};
  }
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) {
    return LastSystemError();
  }
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & kShared) != kShared || folder.st_uid == linkInfo.st_uid) {
    return {};
  }
  return SaveRefusal::ForeignLinkInSharedFolder;
}

// Follows a chain of symbolic links to the path that really holds (or will hold) the
// file, so that the replacement lands there and the links stay links. `followed` tells
// whether there was any link on the way.
std::error_code FollowLinks(std::string& path, bool& followed) {
  followed = false;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? std::error_code{} : LastSystemError();
    }
    if (!S_ISLNK(info.st_mode)) {
      return {};
    }
    if (std::error_code error = MayFollow(path, info)) {
      return error;
    }
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0) {
      return LastSystemError();
    }
    if (length == 0) {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (static_cast<std::size_t>(length) == sizeof buffer) {
      return std::make_error_code(std::errc::filename_too_long);
    }
    const std::string target(buffer, static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    followed = true;
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

bool IsRefusal(std::error_code error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// ".name." for the hidden files beside the target. Built with append: GCC's -O3 sees a false
// overlap in "." + std::string(...) + "." (-Wrestrict).
std::string HiddenStem(const std::string& targetName) {
  std::string stem(1, '.');
  stem.append(targetName, 0, kMaxNameStem);
  stem.push_back('.');
  return stem;
}

// The new content on its way to the target's name. Unnamed while it is written where the file
// system allows it; named (hidden, beside the target) only from its first name to the rename,
// and then recorded so that a signal ending the program removes it.
class NewFile {
 public:
  NewFile(std::string folder, const std::string& targetName)
      : folder_(std::move(folder)), stem_(HiddenStem(targetName)) {}
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (!name_.empty()) {
      const EndingSignalsHeld held;
      ::unlink(name_.c_str());
      ForgetUnfinishedSave();
    }
  }

  std::error_code Create(NewFileKind kind) {
    if (kind == NewFileKind::UnnamedWherePossible) {
      // 0666 lets the umask decide, as for any newly created file.
      file_ = FileDescriptor(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
      if (file_.IsOpen()) {
        return {};
      }
      // Kernels and file systems without unnamed files say so in one of these ways.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return LastSystemError();
      }
    }
    return Name([this](const std::string& name) {
      file_ = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      return file_.IsOpen();
    });
  }

  int Fd() const { return file_.Get(); }

  // Gives the complete, flushed file the target's name.
  std::error_code Commit(const std::string& target) {
    if (name_.empty()) {
      if (std::error_code error = Name([this](const std::string& name) { return Link(name); })) {
        return error;
      }
    }
    if (std::error_code error = file_.Close()) {
      return error;
    }
    const EndingSignalsHeld held;
    if (::rename(name_.c_str(), target.c_str()) != 0) {
      return LastSystemError();
    }
    name_.clear();
    ForgetUnfinishedSave();
    return {};
  }

 private:
  // Tries hidden names until `make` creates one that nobody had, and records it.
  template <typename Make>
  std::error_code Name(const Make& make) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
      char suffix[24];
      std::snprintf(suffix, sizeof suffix, "%016llx.tmp",
                    static_cast<unsigned long long>(random()));
      const std::string candidate = folder_ + "/" + stem_ + suffix;
      // Held from the creation to the record: no signal finds the one without the other.
      const EndingSignalsHeld held;
      if (make(candidate)) {
        name_ = candidate;
        RecordUnfinishedSave(name_);
        return {};
      }
      if (errno != EEXIST) {
        return LastSystemError();
      }
    }
    return std::make_error_code(std::errc::file_exists);
  }

  bool Link(const std::string& name) const {
    // Through /proc any user may name an unnamed file; without /proc only a privileged one.
    char own[40];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", file_.Get());
    if (::linkat(AT_FDCWD, own, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != ENOENT || ::access("/proc/self/fd", X_OK) == 0) {
      return false;
    }
    return ::linkat(file_.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
  }

  std::string folder_;
  std::string stem_;
  FileDescriptor file_;
  std::string name_;  // empty while the file has no name of its own
};

std::error_code KeepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) {
    return LastSystemError();
  }
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    // Only possible with the right to do so; otherwise the saver becomes the owner,
    // as with any file written anew.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      errno = 0;
    }
  }
  // After the owner: a change of owner clears the set-id bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? std::error_code{} : LastSystemError();
}

void SyncFolder(const std::string& folder) {
  // Makes the rename itself durable; a folder that cannot be synced costs nothing more.
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen()) {
    (void)::fsync(fd.Get());
  }
}

enum class LastLink { Follow, Refuse };

// Writes the file that `expected` describes at `path`, in place. The file is looked at again
// once open: one swapped for another since (a link planted meanwhile, say) is not touched.
std::error_code WriteInPlace(const std::string& path, const struct stat& expected,
                             LastLink lastLink, std::string_view content,
                             const ByteWriter& writer) {
  // Non-blocking open: a pipe nobody reads fails at once instead of freezing the save.
  const int noFollow = lastLink == LastLink::Refuse ? O_NOFOLLOW : 0;
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
  if (!file.IsOpen()) {
    if (errno == ELOOP && noFollow != 0) {
      return SaveRefusal::FileSwapped;
    }
    return LastSystemError();
  }
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return LastSystemError();
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    return LastSystemError();
  }
  if (info.st_dev != expected.st_dev || info.st_ino != expected.st_ino) {
    return SaveRefusal::FileSwapped;
  }
  const bool regular = S_ISREG(info.st_mode);
  if (regular && ::ftruncate(file.Get(), 0) != 0) {
    return LastSystemError();
  }
  if (std::error_code error = writer(file.Get(), content)) {
    return error;
  }
  if (regular && ::fsync(file.Get()) != 0) {
    return LastSystemError();
  }
  return file.Close();
}

std::error_code WriteBeside(const std::string& target, const std::optional<struct stat>& old,
                            std::string_view content, const ByteWriter& writer, NewFileKind kind) {
  const std::string folder = FolderOf(target);
  std::optional<NewFile> file(std::in_place, folder, NameOf(target));
  // A file the user may write is written in place where the folder refuses the new file: it
  // takes none (no right to write it), or it does not let the old one be replaced (a sticky
  // folder, someone else's file).
  const auto inPlace = [&] {
    file.reset();  // its hidden name goes before the old file is touched
    return WriteInPlace(target, *old, LastLink::Refuse, content, writer);
  };
  if (std::error_code error = file->Create(kind)) {
    return old && IsRefusal(error) ? inPlace() : error;
  }
  if (old) {
    if (std::error_code error = KeepOwnerAndMode(file->Fd(), *old)) {
      return error;
    }
  }
  if (std::error_code error = writer(file->Fd(), content)) {
    return error;
  }
  if (::fsync(file->Fd()) != 0) {
    return LastSystemError();
  }
  if (std::error_code error = file->Commit(target)) {
    return old && IsRefusal(error) ? inPlace() : error;
  }
  SyncFolder(folder);
  return {};
}

}  // namespace

std::error_code ReplaceFileContent(std::string_view path, std::string_view content,
                                   const ByteWriter& writer, NewFileKind kind) {
  // A NUL would cut the name short and send the content to another file.
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  std::string target(path);
  bool linked = false;
  if (std::error_code error = FollowLinks(target, linked)) {
    return error;
  }
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      return LastSystemError();
    }
    // Some of the kernel's own links name no path (/dev/stdout when it is a pipe leads to
    // "pipe:[...]"); what they lead to is open in this process, and only the kernel can reach it.
    struct stat reached {};
    if (linked && ::stat(std::string(path).c_str(), &reached) == 0 && !S_ISREG(reached.st_mode)) {
      return WriteInPlace(std::string(path), reached, LastLink::Follow, content, writer);
    }
    return WriteBeside(target, std::nullopt, content, writer, kind);
  }
  if (!S_ISREG(info.st_mode)) {
    // Devices and pipes cannot be replaced.
    return WriteInPlace(target, info, LastLink::Refuse, content, writer);
  }
  // A read-only file stays read-only: the folder's rights alone would let it be replaced.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return LastSystemError();
  }
  return WriteBeside(target, info, content, writer, kind);
}

}  // namespace linkrake
