#include "cli/GzipByteSource.h"

#include <climits>
#include <cstring>
#include <utility>

namespace linkrake {
namespace {

constexpr std::size_t kCompressedBlock = std::size_t{1} << 16;
// zlib's window size, plus 16: gzip members only (not zlib's own format, not raw deflate).
constexpr int kGzipOnly = 15 + 16;

}  // namespace

GzipByteSource::GzipByteSource(IByteSource& compressed, const ParallelGunzip::Options* parallel)
    : compressed_(&compressed),
      parallelOptions_(parallel),
      buffer_(std::make_unique<unsigned char[]>(kCompressedBlock)) {
  ready_ = inflateInit2(&stream_, kGzipOnly) == Z_OK;
  if (!ready_) Fail("not enough memory to decompress");
}

GzipByteSource::~GzipByteSource() {
  if (ready_) inflateEnd(&stream_);
}

void GzipByteSource::Fail(std::string reason) {
  failure_ = std::move(reason);
  done_ = true;
}

bool GzipByteSource::Refill() {
  if (compressedEnd_) return false;
  const std::size_t got =
      compressed_->Read(reinterpret_cast<char*>(buffer_.get()), kCompressedBlock);
  if (compressed_->Failed()) {
    const std::string reason = compressed_->FailureReason();
    Fail(reason.empty() ? "read error, the input could not be read to its end" : reason);
    return false;
  }
  // A source returns fewer bytes than asked only at its end.
  if (got < kCompressedBlock) compressedEnd_ = true;
  stream_.next_in = buffer_.get();
  stream_.avail_in = static_cast<uInt>(got);
  return got != 0;
}

void GzipByteSource::TakeOver() {
  rest_ = parallel_->TakeRest();
  compressed_ = rest_.get();
  skip_ = parallel_->RestSkip();
  membersDone_ = static_cast<long long>(parallel_->MembersDone());
  anyMember_ = membersDone_ > 0;
  parallel_.reset();
  compressedEnd_ = false;
  stream_.avail_in = 0;
}

std::size_t GzipByteSource::ReadParallel(char* into, std::size_t size, bool& more) {
  const std::size_t given = parallel_->Read(into, size);
  parallel_->Members().clear();
  more = false;
  if (given == size) return given;
  if (parallel_->HandedOver()) {
    TakeOver();
    more = true;
  } else if (!parallel_->DamageReason().empty()) {
    Fail(parallel_->DamageIsCutShort()
             ? std::string("unexpected end of gzip data, the input is cut short")
             : "corrupt gzip data (" + parallel_->DamageReason() + ")");
  } else {
    done_ = true;
  }
  return given;
}

std::size_t GzipByteSource::Read(char* into, std::size_t size) {
  std::size_t produced = 0;
  if (!started_ && !done_) {
    started_ = true;
    // Input of one read block or less is inflated here sooner than threads are started.
    if (Refill() && !compressedEnd_ && parallelOptions_ != nullptr) {
      parallel_ = std::make_unique<ParallelGunzip>(
          *compressed_, std::string(reinterpret_cast<const char*>(buffer_.get()), stream_.avail_in),
          *parallelOptions_);
      stream_.avail_in = 0;
    }
  }
  if (parallel_ != nullptr) {
    bool more = false;
    produced = ReadParallel(into, size, more);
    if (!more) return produced;
  }
  unsigned char skipped[1 << 14];
  while (produced < size && !done_) {
    if (stream_.avail_in == 0 && !Refill()) {
      if (done_) break;  // the read failed
      if (inMember_) {
        Fail("unexpected end of gzip data, the input is cut short");
      } else if (!anyMember_) {
        Fail("not in gzip format (the input is empty)");
      } else {
        done_ = true;
      }
      break;
    }
    // Bytes the parallel inflater gave already are inflated again and dropped.
    const bool skipping = skip_ > 0;
    const std::size_t want = skipping ? std::min<std::uint64_t>(skip_, sizeof skipped)
                                      : std::min<std::size_t>(size - produced, UINT_MAX);
    stream_.next_out = skipping ? skipped : reinterpret_cast<unsigned char*>(into + produced);
    stream_.avail_out = static_cast<uInt>(want);
    inMember_ = anyMember_ = true;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (skipping) {
      skip_ -= want - stream_.avail_out;
    } else {
      produced += want - stream_.avail_out;
    }
    if (status == Z_STREAM_END) {
      // The next member, if more bytes follow, starts afresh.
      inMember_ = false;
      ++membersDone_;
      inflateReset(&stream_);
    } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
      const char* why = stream_.msg != nullptr ? stream_.msg : "invalid data";
      // zlib's words for bytes that do not begin with gzip's signature.
      if (std::strcmp(why, "incorrect header check") == 0) {
        Fail(membersDone_ == 0 ? "not in gzip format"
                               : "data that is not gzip after the gzip data");
      } else {
        Fail(std::string("corrupt gzip data (") + why + ")");
      }
    } else if (status == Z_MEM_ERROR) {
      Fail("not enough memory to decompress");
    }
    // Z_OK and Z_BUF_ERROR: more input or more room is needed; the loop provides it.
  }
  return produced;
}

}  // namespace linkrake
