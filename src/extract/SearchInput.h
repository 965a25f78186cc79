#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extract/ByteSources.h"
#include "extract/MappedRegionGuard.h"

namespace linkrake {

// Reads a descriptor with read() until the end; a signal does not end it.
class FdByteSource : public IByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  std::size_t Read(char* into, std::size_t size) override;
  bool Failed() const override { return failed_; }
  std::string FailureReason() const override;

 private:
  int fd_;
  bool failed_ = false;
  int error_ = 0;  // errno of the read that failed
};

// What one search reads, opened once: a regular file is mapped and searched in place, on
// every core; a pipe, a terminal or a device is read block by block into one buffer. Bytes
// already in memory and any other byte source can stand in for a file.
class SearchInput {
 public:
  SearchInput() = default;
  SearchInput(SearchInput&&) noexcept;
  SearchInput& operator=(SearchInput&&) noexcept;
  SearchInput(const SearchInput&) = delete;
  SearchInput& operator=(const SearchInput&) = delete;
  ~SearchInput();

  // Opens the file at path; IsOpen tells whether that worked.
  static SearchInput Open(const std::string& path);
  // Takes over an open descriptor (standard input, for example) and closes it at the end.
  static SearchInput FromDescriptor(int fd);
  // Bytes in memory; they must outlive the input.
  static SearchInput FromBytes(std::string_view bytes);
  // Any byte source; length scales the progress as a file's length does (0: unknown).
  static SearchInput FromSource(IByteSource& source, std::uint64_t length);

  bool IsOpen() const { return open_; }
  // The length that scales the progress: a regular file's size, else what was given, else 0.
  std::uint64_t Length() const { return length_; }
  // All the bytes at once, when they lie in memory (mapped or given); otherwise Source reads them.
  bool InMemory() const { return inMemory_; }
  std::string_view Bytes() const { return bytes_; }
  IByteSource& Source() { return *source_; }
  // Whether reading (or decompressing) the source is worth a thread of its own beside the
  // scan: a pipe, or a source whose length is unknown or more than a block. The thread costs
  // more than it brings on a small file.
  bool WorthReadingAhead() const { return !inMemory_ && readAhead_; }
  void SetReadAhead(bool on) { readAhead_ = on; }

  // Whether the file stayed as it was while it was read: not cut short under the mapping
  // (which would have raised SIGBUS), not shortened, not written to. Always true for bytes
  // and sources that are not files.
  bool StayedUnchanged() const;

 private:
  void Close();

  bool open_ = false;
  int fd_ = -1;
  std::uint64_t length_ = 0;
  bool inMemory_ = false;
  bool readAhead_ = false;
  std::string_view bytes_;
  void* mapping_ = nullptr;
  std::size_t mappedLength_ = 0;
  std::unique_ptr<MappedRegionGuard> guard_;
  std::unique_ptr<FdByteSource> fdSource_;
  IByteSource* source_ = nullptr;
  // The file's state when it was opened, held against its state at the end.
  bool regularFile_ = false;
  std::int64_t modifiedSec_ = 0;
  std::int64_t modifiedNsec_ = 0;
};

}  // namespace linkrake
