#include "posix/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace linkrake {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::error_code FileDescriptor::Close() {
  // Closed once whatever close says: retrying could close a descriptor opened meanwhile.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? std::error_code{} : LastSystemError();
}

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

std::error_code WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastSystemError();
    }
    // A write that takes nothing would otherwise be tried for ever.
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace linkrake
