#pragma once
// An open file descriptor and the one loop that writes whole files through it.
#include <string_view>
#include <system_error>

namespace linkrake {

// Closes the descriptor on every early return. The close that ends a write is made with Close,
// whose failure counts: on some file systems the write is only known to have failed then.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes it now; an empty error code means done.
  std::error_code Close();

 private:
  int fd_ = -1;
};

// Loops over short writes and interruptions until every byte is written; a write that takes
// no byte counts as a full disk.
std::error_code WriteAllBytes(int fd, std::string_view bytes);

// The reason of the last failed system call.
std::error_code LastSystemError();

}  // namespace linkrake
