#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extract/ByteSources.h"
#include "warc/WarcBytes.h"

namespace linkrake {

// One record's header: its version line and named fields, in the order they came.
struct WarcHeader {
  std::string version;  // "WARC/1.0", "WARC/1.1"
  std::vector<std::pair<std::string, std::string>> fields;
  std::uint64_t contentLength = 0;
  std::uint64_t offset = 0;  // where the record begins in the file (its gzip member's start)

  // The value of the first field of that name, any letter case; empty when there is none.
  std::string_view Field(std::string_view name) const;
  bool Has(std::string_view name) const;
};

// Reads a WARC file record after record: each header, then its block as a byte source of
// exactly Content-Length bytes. Whatever is damaged (gzip data, a record cut short, a
// Content-Length that does not fit, something that is not a record where one must begin)
// ends the reading with the reason and the offset of the record it lies in.
class WarcReader : public IByteSource {
 public:
  explicit WarcReader(IByteSource& file);

  // Moves to the next record, past the rest of the current block and the two line breaks
  // that end it. False at the end of the file, or when it is damaged (Failed).
  bool Next(WarcHeader& header);

  // The current record's block: fewer bytes than asked only at its end, or when the file
  // ends too early or is damaged (then Failed).
  std::size_t Read(char* into, std::size_t size) override;
  bool Failed() const override { return !failure_.empty(); }
  std::string FailureReason() const override { return failure_; }
  // The offset of the record the failure lies in.
  std::uint64_t FailureOffset() const { return failureOffset_; }
  // Bytes of the current block not read yet.
  std::uint64_t BlockLeft() const { return blockLeft_; }

 private:
  // Makes at least `want` bytes available (fewer at the end of the file).
  bool Fill(std::size_t want);
  // One line without its line break; false at the end of the file or when the line is too long.
  bool ReadLine(std::string& line, bool& tooLong);
  bool Skip(std::uint64_t count);
  void Fail(std::string reason);

  WarcBytes bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;        // the next unread byte of the buffer
  std::size_t end_ = 0;          // the end of what the buffer holds
  std::uint64_t bufferPos_ = 0;  // the position of buffer_[0] in the archive's bytes
  std::uint64_t blockLeft_ = 0;
  std::uint64_t blockLength_ = 0;
  std::uint64_t recordOffset_ = 0;
  bool inRecord_ = false;
  std::string failure_;
  std::uint64_t failureOffset_ = 0;
};

}  // namespace linkrake
