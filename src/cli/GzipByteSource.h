#pragma once
#include <zlib.h>

#include <memory>
#include <string>

#include "extract/ByteSources.h"

namespace linkrake {

// The bytes of gzip data read from another source, decompressed as they are read: memory stays
// the same whatever the size. Several gzip members one after the other (as crawl archives are
// stored) are one input. Data that is not gzip, is corrupt or ends inside a member fails, with
// the reason.
class GzipByteSource : public IByteSource {
 public:
  explicit GzipByteSource(IByteSource& compressed);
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

  IByteSource& compressed_;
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
