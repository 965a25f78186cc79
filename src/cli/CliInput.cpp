#include "cli/CliInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <iostream>

#include "text/ShownText.h"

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
  IByteSource* source = raw_.get();
  if (decompress_) {
    gzip_ = std::make_unique<GzipByteSource>(*raw_);
    source = gzip_.get();
  }
  first_ = std::make_unique<FirstBytes>(*source);
  search_ = SearchInput::FromSource(*first_, 0);
}

namespace {
constexpr std::string_view kWarcStart = "WARC/";
}  // namespace

std::size_t CliInput::FirstBytes::Read(char* into, std::size_t size) {
  const std::size_t got = from_.Read(into, size);
  if (first.size() < kWarcStart.size()) {
    first.append(into, std::min(got, kWarcStart.size() - first.size()));
  }
  return got;
}

bool CliInput::HeldWarc() const {
  if (first_) return first_->first.starts_with(kWarcStart);
  return search_.IsOpen() && search_.InMemory() && search_.Bytes().starts_with(kWarcStart);
}

std::string CliInput::FailureReason() {
  if (gzip_) return gzip_->FailureReason();
  if (search_.IsOpen() && !search_.InMemory()) return search_.Source().FailureReason();
  return {};
}

std::string InputFailureMessage(std::string_view name, SearchStatus status,
                                const std::string& reason) {
  std::string message = ShownText(name);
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
