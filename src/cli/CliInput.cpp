#include "cli/CliInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace linkrake {
namespace {
constexpr off_t kSmallCompressed = 256 << 10;
}  // namespace

std::string LastErrorReason() { return errno != 0 ? std::strerror(errno) : "Input/output error"; }

std::string CliInput::OpenFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd);
    return std::strerror(error);
  }
  TakeDescriptor(fd);
  return {};
}

void CliInput::OpenStandardInput(std::istream& in) {
  if (&in == &std::cin) {
    // A copy: the search closes what it reads, and standard input stays open for everyone else.
    TakeDescriptor(::dup(STDIN_FILENO));
    return;
  }
  raw_ = std::make_unique<StreamByteSource>(in);
  TakeRaw();
}

void CliInput::OpenBytes(std::string_view bytes) {
  if (!decompress_) {
    search_ = SearchInput::FromBytes(bytes);
    return;
  }
  raw_ = std::make_unique<MemoryByteSource>(bytes);
  TakeRaw();
}

void CliInput::TakeDescriptor(int fd) {
  if (!decompress_) {
    search_ = SearchInput::FromDescriptor(fd);
    return;
  }
  // Compressed bytes are read in order, never mapped: only what the decompressor holds is kept.
  file_ = FileDescriptor(fd);
  raw_ = std::make_unique<FdByteSource>(fd);
  TakeRaw();
  // A small compressed file is inflated sooner than a thread to do it is started.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kSmallCompressed) {
    search_.SetReadAhead(false);
  }
}

void CliInput::TakeRaw() {
  if (!decompress_) {
    search_ = SearchInput::FromSource(*raw_, 0);
    return;
  }
  gzip_ = std::make_unique<GzipByteSource>(*raw_);
  search_ = SearchInput::FromSource(*gzip_, 0);
}

std::string CliInput::FailureReason() {
  if (gzip_) return gzip_->FailureReason();
  if (search_.IsOpen() && !search_.InMemory()) return search_.Source().FailureReason();
  return {};
}

std::string InputFailureMessage(std::string_view name, SearchStatus status,
                                const std::string& reason) {
  std::string message(name);
  message += ": ";
  // The engine's own text for a failed read is the window's; here it says what happened.
  if (status != SearchStatus::ReadFailed) {
    message += FailureMessage(status);
  } else if (!reason.empty()) {
    message += reason;
  } else {
    message += "read error, the input could not be read to its end";
  }
  return message;
}

}  // namespace linkrake
