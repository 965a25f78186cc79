/*
 * Compresses text into one gzip member with zlib in a single call, and throws std::runtime_error
 * when zlib cannot start or does not finish.
 */
#pragma once
#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace linkrake::testing {

// The text as one gzip member, as the gzip program writes it.
inline std::string GzipMember(std::string_view text) {
  z_stream stream{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer rather than a zlib
  // wrapper.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // deflateBound sizes the buffer so that one Z_FINISH call can finish the stream.
  std::string member(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(member.data());
  stream.avail_out = static_cast<uInt>(member.size());
  const int status = deflate(&stream, Z_FINISH);
  member.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return member;
}

}  // namespace linkrake::testing
