#pragma once
#include <memory>
#include <string>

#include "extract/ByteSources.h"
#include "inflate/GzipStream.h"
#include "inflate/ParallelGunzip.h"

namespace linkrake {

// The bytes of gzip data read from another source, decompressed as they are read: memory stays
// the same whatever the size. Several gzip members one after the other (as crawl archives are
// stored) are one input, inflated on every core when it is larger than a read block. Data that
// is not gzip, is corrupt or ends inside a member fails, with the reason.
class GzipByteSource : public IByteSource {
 public:
  // `parallel` null: zlib alone.
  explicit GzipByteSource(IByteSource& compressed,
                          const ParallelGunzip::Options* parallel = &kParallelDefaults)
      : compressed_(compressed), parallel_(parallel) {}
  static constexpr ParallelGunzip::Options kParallelDefaults{};

  std::size_t Read(char* into, std::size_t size) override;
  bool Failed() const override {
    return stream_ != nullptr && stream_->GetDamage() != GzipStream::Damage::None;
  }
  std::string FailureReason() const override;

 private:
  IByteSource& compressed_;
  const ParallelGunzip::Options* parallel_;
  // Begun at the first read, so that nothing is read before the input is searched.
  std::unique_ptr<GzipStream> stream_;
};

}  // namespace linkrake
