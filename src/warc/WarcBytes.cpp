/*
 * Gives the bytes of a WARC file through one Read, whether the file is plain or gzip-compressed.
 * The first Read fills a 64 KiB block and checks it for gzip's two signature bytes. If they are
 * there, the block and the rest of the file go to a GzipStream; if not, that block and later ones
 * are copied out unchanged. The first failure reason is kept and stops all further reads. The gzip
 * members the stream reports are queued so that FileOffsetOf can map a position in the inflated
 * bytes back to the file offset of its member.
 */
#include "warc/WarcBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace linkrake {
namespace {

// One file read. In Refill, a read shorter than this marks the end of the file.
constexpr std::size_t kFileBlock = std::size_t{1} << 16;

}  // namespace

WarcBytes::WarcBytes(IByteSource& file, const ParallelGunzip::Options* parallel)
    : file_(file), parallel_(parallel), buffer_(std::make_unique<char[]>(kFileBlock)) {}

WarcBytes::~WarcBytes() = default;

void WarcBytes::Fail(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  done_ = true;
}

bool WarcBytes::Refill() {
  if (fileEnd_) return false;
  const std::size_t got = file_.Read(buffer_.get(), kFileBlock);
  if (file_.Failed()) {
    const std::string reason = file_.FailureReason();
    Fail(reason.empty() ? "read error, the input could not be read to its end" : reason);
    return false;
  }
  // A source gives fewer bytes than asked only at its end.
  if (got < kFileBlock) fileEnd_ = true;
  bufferUsed_ = got;
  plainNext_ = 0;
  return got != 0;
}

std::size_t WarcBytes::Read(char* into, std::size_t size) {
  if (!started_) {
    started_ = true;
    if (!Refill()) return 0;
    // Only the first block is checked, so a file of a single byte is taken as plain.
    compressed_ = bufferUsed_ >= 2 && buffer_[0] == '\x1f' && buffer_[1] == '\x8b';
    if (compressed_) {
      stream_ =
          std::make_unique<GzipStream>(file_, std::string(buffer_.get(), bufferUsed_), parallel_);
    }
  }
  return compressed_ ? ReadCompressed(into, size) : ReadPlain(into, size);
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

std::size_t WarcBytes::ReadCompressed(char* into, std::size_t size) {
  if (done_) return 0;
  const std::size_t given = stream_->Read(into, size);
  auto& begun = stream_->Members();
  // After each read, the members the stream reports are moved out and the stream's list is
  // cleared. Each member is therefore queued once, in order of position.
  members_.insert(members_.end(), begun.begin(), begun.end());
  begun.clear();
  using Damage = GzipStream::Damage;
  switch (stream_->GetDamage()) {
    case Damage::None:
    case Damage::Empty:  // the file began with gzip's signature: never empty
      break;
    case Damage::ReadFailed:
      Fail(stream_->Detail().empty() ? "read error, the input could not be read to its end"
                                     : stream_->Detail());
      break;
    case Damage::CutShort:
      Fail("unexpected end of gzip data, the file is cut short");
      break;
    case Damage::NotGzip:
      Fail("data that is not gzip between the gzip members");
      break;
    case Damage::Corrupt:
      Fail("corrupt gzip data (" + stream_->Detail() + ")");
      break;
    case Damage::NoMemory:
      Fail("not enough memory to decompress");
      break;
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
