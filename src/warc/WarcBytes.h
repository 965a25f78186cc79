#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "extract/ByteSources.h"
#include "inflate/GzipStream.h"
#include "inflate/ParallelGunzip.h"

namespace linkrake {

// The bytes of a WARC file as its records read them: a plain file as it is, a compressed one
// (a gzip member per record, or any members) inflated. Told apart by the first bytes. Keeps
// where each gzip member began in the file, so that a record can be named by the file offset
// an index would give it.
class WarcBytes : public IByteSource {
 public:
  // A compressed file is inflated by GzipStream: on every core when it is larger than a read
  // block, unless `parallel` is null.
  explicit WarcBytes(IByteSource& file,
                     const ParallelGunzip::Options* parallel = &kParallelDefaults);
  static constexpr ParallelGunzip::Options kParallelDefaults{};
  ~WarcBytes() override;
  WarcBytes(const WarcBytes&) = delete;
  WarcBytes& operator=(const WarcBytes&) = delete;

  std::size_t Read(char* into, std::size_t size) override;
  bool Failed() const override { return !failure_.empty(); }
  std::string FailureReason() const override { return failure_; }

  bool Compressed() const { return compressed_; }
  // Where the byte at position `at` of what Read gives lies in the file: the byte itself in a
  // plain file, the start of its gzip member in a compressed one. Positions before `at` are
  // then forgotten, so `at` must not go back.
  std::uint64_t FileOffsetOf(std::uint64_t at);

 private:
  bool Refill();
  void Fail(std::string reason);
  std::size_t ReadPlain(char* into, std::size_t size);
  std::size_t ReadCompressed(char* into, std::size_t size);

  IByteSource& file_;
  const ParallelGunzip::Options* parallel_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferUsed_ = 0;  // bytes of the buffer read from the file
  std::size_t plainNext_ = 0;   // plain: the next unread byte of the buffer
  bool fileEnd_ = false;
  bool started_ = false;
  bool compressed_ = false;
  bool done_ = false;
  std::string failure_;
  // Compressed: the members, and where they began: (position in what Read gives, file offset).
  std::unique_ptr<GzipStream> stream_;
  std::deque<std::pair<std::uint64_t, std::uint64_t>> members_;
};

}  // namespace linkrake
