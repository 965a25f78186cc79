#include "warc/WarcBytes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace linkrake {
namespace {

constexpr std::size_t kFileBlock = std::size_t{1} << 16;
// zlib's window size, plus 16: gzip members only.
constexpr int kGzipOnly = 15 + 16;

}  // namespace

WarcBytes::WarcBytes(IByteSource& file, const ParallelGunzip::Options* parallel)
    : file_(&file),
      parallelOptions_(parallel),
      buffer_(std::make_unique<unsigned char[]>(kFileBlock)) {}

WarcBytes::~WarcBytes() {
  if (ready_) inflateEnd(&stream_);
}

void WarcBytes::Fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  done_ = true;
}

bool WarcBytes::Refill() {
  if (fileEnd_) return false;
  const std::size_t got = file_->Read(reinterpret_cast<char*>(buffer_.get()), kFileBlock);
  if (file_->Failed()) {
    const std::string reason = file_->FailureReason();
    Fail(reason.empty() ? "read error, the input could not be read to its end" : reason);
    return false;
  }
  // A source gives fewer bytes than asked only at its end.
  if (got < kFileBlock) fileEnd_ = true;
  bufferUsed_ = got;
  fileRead_ += got;
  plainNext_ = 0;
  stream_.next_in = buffer_.get();
  stream_.avail_in = static_cast<uInt>(got);
  return got != 0;
}

std::size_t WarcBytes::Read(char* into, std::size_t size) {
  if (!started_) {
    started_ = true;
    if (!Refill()) return 0;
    compressed_ = bufferUsed_ >= 2 && buffer_[0] == 0x1f && buffer_[1] == 0x8b;
    if (compressed_ && !fileEnd_ && parallelOptions_ != nullptr) {
      parallel_ = std::make_unique<ParallelGunzip>(
          *file_, std::string(reinterpret_cast<const char*>(buffer_.get()), bufferUsed_),
          *parallelOptions_);
    } else if (compressed_) {
      ready_ = inflateInit2(&stream_, kGzipOnly) == Z_OK;
      if (!ready_) Fail("not enough memory to decompress");
    }
  }
  const std::size_t got = compressed_ ? ReadCompressed(into, size) : ReadPlain(into, size);
  produced_ += got;
  return got;
}

std::size_t WarcBytes::ReadPlain(char* into, std::size_t size) {
  std::size_t given = 0;
  while (given < size && !done_) {
    if (plainNext_ == bufferUsed_ && !Refill()) break;
    const std::size_t n = std::min(size - given, bufferUsed_ - plainNext_);
    std::memcpy(into + given, buffer_.get() + plainNext_, n);
    plainNext_ += n;
    given += n;
  }
  return given;
}

void WarcBytes::TakeOver() {
  rest_ = parallel_->TakeRest();
  file_ = rest_.get();
  fileRead_ = parallel_->RestOffset();
  skip_ = parallel_->RestSkip();
  skipFirstStart_ = skip_ > 0;
  parallel_.reset();
  fileEnd_ = false;
  bufferUsed_ = 0;
  stream_.avail_in = 0;
  ready_ = inflateInit2(&stream_, kGzipOnly) == Z_OK;
  if (!ready_) Fail("not enough memory to decompress");
}

std::size_t WarcBytes::ReadCompressed(char* into, std::size_t size) {
  std::size_t given = 0;
  if (parallel_ != nullptr) {
    given = parallel_->Read(into, size);
    auto& begun = parallel_->Members();
    members_.insert(members_.end(), begun.begin(), begun.end());
    begun.clear();
    if (given == size) return given;
    if (parallel_->HandedOver()) {
      TakeOver();
    } else if (!parallel_->DamageReason().empty()) {
      Fail(parallel_->DamageIsCutShort()
               ? std::string("unexpected end of gzip data, the file is cut short")
               : "corrupt gzip data (" + parallel_->DamageReason() + ")");
      return given;
    } else {
      done_ = true;
      return given;
    }
  }
  unsigned char skipped[1 << 14];
  while (given < size && !done_) {
    if (stream_.avail_in == 0 && !Refill()) {
      if (done_) break;  // the read failed
      if (inMember_) Fail("unexpected end of gzip data, the file is cut short");
      done_ = true;
      break;
    }
    if (!inMember_) {
      inMember_ = true;
      if (!skipFirstStart_) members_.emplace_back(produced_ + given, fileRead_ - stream_.avail_in);
      skipFirstStart_ = false;
    }
    // Bytes the parallel inflater gave already are inflated again and dropped.
    const bool skipping = skip_ > 0;
    const std::size_t want = skipping ? std::min<std::uint64_t>(skip_, sizeof skipped)
                                      : std::min<std::size_t>(size - given, UINT_MAX);
    stream_.next_out = skipping ? skipped : reinterpret_cast<unsigned char*>(into + given);
    stream_.avail_out = static_cast<uInt>(want);
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (skipping) {
      skip_ -= want - stream_.avail_out;
    } else {
      given += want - stream_.avail_out;
    }
    if (status == Z_STREAM_END) {
      inMember_ = false;
      inflateReset(&stream_);
    } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
      const char* why = stream_.msg != nullptr ? stream_.msg : "invalid data";
      // zlib's words for bytes that do not begin with gzip's signature.
      Fail(std::strcmp(why, "incorrect header check") == 0
               ? std::string("data that is not gzip between the gzip members")
               : std::string("corrupt gzip data (") + why + ")");
    } else if (status == Z_MEM_ERROR) {
      Fail("not enough memory to decompress");
    }
  }
  return given;
}

std::uint64_t WarcBytes::FileOffsetOf(std::uint64_t at) {
  if (!compressed_) return at;
  // The last member that began at or before `at`; the ones before it are no longer needed.
  while (members_.size() > 1 && members_[1].first <= at) members_.pop_front();
  return members_.empty() ? 0 : members_.front().second;
}

}  // namespace linkrake
