#pragma once
#include <zlib.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "extract/ByteSources.h"
#include "inflate/ParallelGunzip.h"

namespace linkrake {

// The bytes of a WARC file as its records read them: a plain file as it is, a compressed one
// (a gzip member per record, or any members) inflated. Told apart by the first bytes. Keeps
// where each gzip member began in the file, so that a record can be named by the file offset
// an index would give it.
class WarcBytes : public IByteSource {
 public:
  // A compressed file larger than a read block is inflated on every core (ParallelGunzip) unless
  // `parallel` is null; damage is then still found and worded by zlib, as here.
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

  // Hands the rest of the file, from the member it cannot inflate, to the zlib path.
  void TakeOver();

  IByteSource* file_;
  const ParallelGunzip::Options* parallelOptions_;
  std::unique_ptr<ParallelGunzip> parallel_;
  std::unique_ptr<IByteSource> rest_;
  std::uint64_t skip_ = 0;       // inflated bytes of the first member already given
  bool skipFirstStart_ = false;  // and its start already known
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t bufferUsed_ = 0;  // bytes of the buffer read from the file
  std::uint64_t fileRead_ = 0;  // bytes read from the file in all
  std::uint64_t produced_ = 0;  // bytes given by Read in all
  bool fileEnd_ = false;
  bool started_ = false;
  bool compressed_ = false;
  std::string failure_;
  bool done_ = false;
  // Compressed: the stream, and the members begun: (position in what Read gives, file offset).
  z_stream stream_{};
  bool ready_ = false;
  bool inMember_ = false;
  std::deque<std::pair<std::uint64_t, std::uint64_t>> members_;
  // Plain: the next unread byte of the buffer.
  std::size_t plainNext_ = 0;
};

}  // namespace linkrake
