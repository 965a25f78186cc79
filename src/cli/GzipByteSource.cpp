/*
 * Decompresses gzip data from another byte source as it is read, with the stream created on the
 * first read, and turns the stream's damage state into a message that tells the user what went
 * wrong.
 */
#include "cli/GzipByteSource.h"

namespace linkrake {

std::size_t GzipByteSource::Read(char* into, std::size_t size) {
  if (stream_ == nullptr) stream_ = std::make_unique<GzipStream>(compressed_, "", parallel_);
  const std::size_t got = stream_->Read(into, size);
  stream_->Members().clear();
  return got;
}

std::string GzipByteSource::FailureReason() const {
  // Before the first read there is no stream, so there is no failure: the reason is empty, just as
  // Failed reports false.
  if (stream_ == nullptr) return {};
  using Damage = GzipStream::Damage;
  switch (stream_->GetDamage()) {
    case Damage::None:
      return {};
    case Damage::ReadFailed:
      return stream_->Detail().empty() ? "read error, the input could not be read to its end"
                                       : stream_->Detail();
    case Damage::CutShort:
      return "unexpected end of gzip data, the input is cut short";
    case Damage::NotGzip:
      // If no member has finished, the input was never gzip. After one or more members, only the
      // bytes that follow them are not gzip.
      return stream_->MembersDone() == 0 ? "not in gzip format"
                                         : "data that is not gzip after the gzip data";
    case Damage::Corrupt:
      return "corrupt gzip data (" + stream_->Detail() + ")";
    case Damage::NoMemory:
      return "not enough memory to decompress";
    case Damage::Empty:
      return "not in gzip format (the input is empty)";
  }
  return {};
}

}  // namespace linkrake
