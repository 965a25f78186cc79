#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "extract/ByteSources.h"

namespace linkrake {

// A byte source that undoes one coding of the bytes another source gives, through a buffer of
// its own size whatever the size of the whole. Read fills the buffer unless the coded data
// ends or fails; Failed then tells that it was not valid, CutShort that it was valid as far as
// it went but ended too early.
class DecodingSource : public IByteSource {
 public:
  explicit DecodingSource(IByteSource& coded) : coded_(coded) {}
  bool Failed() const override { return !failure_.empty(); }
  std::string FailureReason() const override { return failure_; }
  bool CutShort() const { return cutShort_; }

 protected:
  void Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
  }
  // The coded source ended early: that is a failure too, but one a cut record may accept.
  void EndedEarly(std::string reason) {
    Fail(std::move(reason));
    cutShort_ = !coded_.Failed();
  }
  // The coded source failed: cut short when it was a decoder that was cut short itself.
  void CodedFailed() {
    Fail(coded_.FailureReason());
    const auto* inner = dynamic_cast<const DecodingSource*>(&coded_);
    cutShort_ = inner != nullptr && inner->CutShort();
  }

  IByteSource& coded_;

 private:
  std::string failure_;
  bool cutShort_ = false;
};

// HTTP/1.1's chunked transfer coding: sizes in hexadecimal, each on its own line, before each
// chunk; a size of 0 ends the body (trailer fields are passed over).
std::unique_ptr<DecodingSource> MakeChunkedDecoder(IByteSource& coded);

// A content coding by its HTTP name (gzip, x-gzip, deflate, br, zstd; any letter case), or
// nullptr when the name is none of those.
std::unique_ptr<DecodingSource> MakeContentDecoder(std::string_view coding, IByteSource& coded);

}  // namespace linkrake
