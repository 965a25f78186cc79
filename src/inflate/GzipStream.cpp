#include "inflate/GzipStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace linkrake {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;
// zlib's window size, plus 16: gzip members only (not zlib's own format, not raw deflate).
constexpr int kGzipOnly = 15 + 16;

}  // namespace

GzipStream::GzipStream(IByteSource& compressed, std::string prefix,
                       const ParallelGunzip::Options* parallel)
    : compressed_(&compressed),
      buffer_(std::make_unique<unsigned char[]>(std::max(kBlock, prefix.size()))) {
  ready_ = inflateInit2(&stream_, kGzipOnly) == Z_OK;
  if (!ready_) {
    Fail(Damage::NoMemory);
    return;
  }
  const bool own = prefix.empty();
  if (own && !Refill()) return;  // empty, or the read failed
  const std::size_t have = own ? stream_.avail_in : prefix.size();
  // Input of one read block or less is inflated here sooner than threads are started.
  if (parallel != nullptr && have >= std::min(kBlock, parallel->smallestInput) && !inputEnd_) {
    if (own) prefix.assign(reinterpret_cast<const char*>(buffer_.get()), have);
    stream_.avail_in = 0;
    inputRead_ = 0;
    parallel_ = std::make_unique<ParallelGunzip>(compressed, std::move(prefix), *parallel);
    return;
  }
  if (!own) {
    std::memcpy(buffer_.get(), prefix.data(), prefix.size());
    stream_.next_in = buffer_.get();
    stream_.avail_in = static_cast<uInt>(prefix.size());
    inputRead_ = prefix.size();
  }
}

GzipStream::~GzipStream() {
  if (ready_) inflateEnd(&stream_);
}

void GzipStream::Fail(Damage damage, std::string detail) {
  if (damage_ == Damage::None) {
    damage_ = damage;
    detail_ = std::move(detail);
  }
  done_ = true;
}

bool GzipStream::Refill() {
  if (inputEnd_) return false;
  const std::size_t got = compressed_->Read(reinterpret_cast<char*>(buffer_.get()), kBlock);
  if (compressed_->Failed()) {
    Fail(Damage::ReadFailed, compressed_->FailureReason());
    return false;
  }
  // A source gives fewer bytes than asked only at its end.
  if (got < kBlock) inputEnd_ = true;
  inputRead_ += got;
  stream_.next_in = buffer_.get();
  stream_.avail_in = static_cast<uInt>(got);
  return got != 0;
}

void GzipStream::TakeOver() {
  rest_ = parallel_->TakeRest();
  compressed_ = rest_.get();
  inputRead_ = parallel_->RestOffset();
  skip_ = parallel_->RestSkip();
  skipFirstStart_ = skip_ > 0;
  membersDone_ = parallel_->MembersDone();
  anyMember_ = membersDone_ > 0;
  parallel_.reset();
  inputEnd_ = false;
  stream_.avail_in = 0;
}

std::size_t GzipStream::Read(char* into, std::size_t size) {
  std::size_t given = 0;
  if (parallel_ != nullptr) {
    given = parallel_->Read(into, size);
    auto& begun = parallel_->Members();
    members_.insert(members_.end(), begun.begin(), begun.end());
    begun.clear();
    if (given < size) {
      if (parallel_->HandedOver()) {
        TakeOver();
      } else {
        membersDone_ = parallel_->MembersDone();
        if (!parallel_->DamageReason().empty()) {
          Fail(parallel_->DamageIsCutShort() ? Damage::CutShort : Damage::Corrupt,
               parallel_->DamageReason());
        }
        done_ = true;
      }
    }
  }
  given_ += given;
  if (parallel_ == nullptr && given < size) {
    // Positions of the members zlib begins count what was given before them.
    const std::size_t more = ReadZlib(into + given, size - given);
    given_ += more;
    given += more;
  }
  return given;
}

std::size_t GzipStream::ReadZlib(char* into, std::size_t size) {
  std::size_t given = 0;
  unsigned char skipped[1 << 14];
  while (given < size && !done_) {
    if (stream_.avail_in == 0 && !Refill()) {
      if (done_) break;  // the read failed
      if (inMember_) {
        Fail(Damage::CutShort);
      } else if (!anyMember_) {
        Fail(Damage::Empty);
      }
      done_ = true;
      break;
    }
    if (!inMember_) {
      inMember_ = anyMember_ = true;
      if (!skipFirstStart_) {
        members_.emplace_back(given_ + given, inputRead_ - stream_.avail_in);
      }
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
      // The next member, if more bytes follow, starts afresh.
      inMember_ = false;
      ++membersDone_;
      inflateReset(&stream_);
    } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
      const char* why = stream_.msg != nullptr ? stream_.msg : "invalid data";
      // zlib's words for bytes that do not begin with gzip's signature.
      if (std::strcmp(why, "incorrect header check") == 0) {
        Fail(Damage::NotGzip);
      } else {
        Fail(Damage::Corrupt, why);
      }
    } else if (status == Z_MEM_ERROR) {
      Fail(Damage::NoMemory);
    }
    // Z_OK and Z_BUF_ERROR: more input or more room is needed; the loop provides it.
  }
  return given;
}

}  // namespace linkrake
