/*
 * Opens one input for a search and decides how its bytes will be reached. A regular file with a
 * positive size is mapped read-only and exposed as one byte view, with a guard watching the
 * mapping. Anything else is read through an FdByteSource on the descriptor. FromBytes and
 * FromSource wrap memory or a caller's source without any descriptor. The size and modification
 * time taken at open are compared again in StayedUnchanged, and both the destructor and move
 * assignment release resources through Close.
 */
#include "extract/SearchInput.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "extract/MappedRegionGuard.h"

namespace linkrake {
namespace {
// About one block of the line reader: below it, one thread reads and scans.
constexpr std::uint64_t kReadAheadFrom = std::uint64_t{1} << 20;
}  // namespace

// Loops until size bytes are in or the descriptor reports its end, so a short read from a pipe is
// not taken for the end. For example, with size 65536, a pipe giving 4096, 4096, then 0 returns
// 8192.
std::size_t FdByteSource::Read(char* into, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd_, into + got, size - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      failed_ = true;
      error_ = errno;
      break;
    }
  }
  return got;
}

// An empty string means no read failed.
std::string FdByteSource::FailureReason() const { return failed_ ? std::strerror(error_) : ""; }

SearchInput::SearchInput(SearchInput&& other) noexcept { *this = std::move(other); }

SearchInput& SearchInput::operator=(SearchInput&& other) noexcept {
  if (this == &other) return *this;
  // Releases this object's mapping and descriptor before taking over the other's, so neither is
  // leaked.
  Close();
  // The exchanges leave other with no descriptor and no mapping, so its own Close releases nothing
  // that is now owned here.
  open_ = std::exchange(other.open_, false);
  fd_ = std::exchange(other.fd_, -1);
  length_ = other.length_;
  inMemory_ = other.inMemory_;
  readAhead_ = other.readAhead_;
  bytes_ = other.bytes_;
  mapping_ = std::exchange(other.mapping_, nullptr);
  mappedLength_ = std::exchange(other.mappedLength_, 0);
  guard_ = std::move(other.guard_);
  fdSource_ = std::move(other.fdSource_);
  // source_ may point at fdSource_'s object; moving the unique_ptr keeps that object where it is,
  // so the pointer stays valid.
  source_ = std::exchange(other.source_, nullptr);
  regularFile_ = other.regularFile_;
  modifiedSec_ = other.modifiedSec_;
  modifiedNsec_ = other.modifiedNsec_;
  return *this;
}

SearchInput::~SearchInput() { Close(); }

void SearchInput::Close() {
  // The guard goes first, while the region it watches is still mapped.
  guard_.reset();
  if (mapping_) ::munmap(mapping_, mappedLength_);
  mapping_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
}

SearchInput SearchInput::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A failed open returns a default input, whose IsOpen is false.
  if (fd < 0) return {};
  return FromDescriptor(fd);
}

SearchInput SearchInput::FromDescriptor(int fd) {
  SearchInput input;
  input.fd_ = fd;
  input.open_ = true;
  struct stat status {};
  // Length and modification time are set only for regular files; for a pipe, a device or a failed
  // fstat they stay 0.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    input.regularFile_ = true;
    input.length_ = static_cast<std::uint64_t>(status.st_size);
    input.modifiedSec_ = status.st_mtim.tv_sec;
    input.modifiedNsec_ = status.st_mtim.tv_nsec;
    // A file that says it is empty may still have bytes (many under /proc): those are read.
    if (status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) <= SIZE_MAX) {
      const auto length = static_cast<std::size_t>(status.st_size);
      // The mapping is kept only if the guard becomes active; otherwise it is undone and the
      // descriptor is read instead.
      void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapping != MAP_FAILED) {
        auto guard = std::make_unique<MappedRegionGuard>(mapping, length);
        if (guard->Active()) {
          (void)::madvise(mapping, length, MADV_WILLNEED);
          input.mapping_ = mapping;
          input.mappedLength_ = length;
          input.guard_ = std::move(guard);
          input.inMemory_ = true;
          input.bytes_ = std::string_view(static_cast<const char*>(mapping), length);
          return input;
        }
        ::munmap(mapping, length);
      }
    }
  }
  // Reached for an empty regular file, a failed mapping or a non-regular descriptor; Source()
  // dereferences source_.
  input.fdSource_ = std::make_unique<FdByteSource>(fd);
  input.source_ = input.fdSource_.get();
  // With the 1 MiB threshold, a 512 KiB file is read on the scanning thread, while a 4 MiB file or
  // any pipe reads ahead.
  input.readAhead_ = !input.regularFile_ || input.length_ > kReadAheadFrom;
  return input;
}

SearchInput SearchInput::FromBytes(std::string_view bytes) {
  SearchInput input;
  input.open_ = true;
  input.length_ = bytes.size();
  input.inMemory_ = true;
  input.bytes_ = bytes;
  return input;
}

SearchInput SearchInput::FromSource(IByteSource& source, std::uint64_t length) {
  SearchInput input;
  input.open_ = true;
  input.length_ = length;
  input.source_ = &source;
  // A length of 0 means unknown here, so such a source reads ahead.
  input.readAhead_ = length == 0 || length > kReadAheadFrom;
  return input;
}

bool SearchInput::StayedUnchanged() const {
  if (guard_ && guard_->Faulted()) return false;
  // Memory, caller sources and non-regular descriptors have no file state to compare.
  if (!regularFile_ || fd_ < 0) return true;
  struct stat status {};
  // A failed fstat counts as a change.
  if (::fstat(fd_, &status) != 0) return false;
  return static_cast<std::uint64_t>(status.st_size) == length_ &&
         status.st_mtim.tv_sec == modifiedSec_ && status.st_mtim.tv_nsec == modifiedNsec_;
}

}  // namespace linkrake
