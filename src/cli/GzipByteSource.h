#pragma once
#include <zlib.h>

#include <memory>
#include <string>

#include "extract/ByteSources.h"
#include "inflate/ParallelGunzip.h"

namespace linkrake {

// The bytes of gzip data read from another source, decompressed as they are read: memory stays
// the same whatever the size. Several gzip members one after the other (as crawl archives are
// stored) are one input. Data that is not gzip, is corrupt or ends inside a member fails, with
// the reason.
class GzipByteSource : public IByteSource {
 public:
  // Input larger than a read block is inflated on every core (ParallelGunzip) unless `parallel`
  // is null; damage is then still found and worded by zlib, as here.
  explicit GzipByteSource(IByteSource& compressed,
                          const ParallelGunzip::Options* parallel = &kParallelDefaults);
  static constexpr ParallelGunzip::Options kParallelDefaults{};
  ~GzipByteSource() override;
  GzipByteSource(const GzipByteSource&) = delete;
  GzipByteSource& operator=(const GzipByteSource&) = delete;

  std::size_t Read(char* into, std::size_t size) override;
  bool Failed() const override { return !failure_.empty(); }
  std::string FailureReason() const override { return failure_; }

 private:
  // Refills the compressed bytes; false at the end of the input or after a failure.
  bool Refill();
  void Fail(std::string reason);

  // Hands the rest of the input, from the member it cannot inflate, to the zlib path.
  void TakeOver();
  std::size_t ReadParallel(char* into, std::size_t size, bool& more);

  IByteSource* compressed_;
  const ParallelGunzip::Options* parallelOptions_;
  std::unique_ptr<ParallelGunzip> parallel_;
  std::unique_ptr<IByteSource> rest_;
  bool started_ = false;
  std::uint64_t skip_ = 0;  // inflated bytes of the first member already given
  z_stream stream_{};
  bool ready_ = false;          // inflateInit2 succeeded
  bool compressedEnd_ = false;  // the compressed source has nothing more
  bool inMember_ = false;       // a member has begun and not yet ended
  bool anyMember_ = false;      // a member has begun at all
  long long membersDone_ = 0;
  bool done_ = false;
  std::string failure_;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace linkrake
