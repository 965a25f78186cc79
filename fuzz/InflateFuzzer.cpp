// The every-core inflater against zlib alone: members made of the input's pieces (stored,
// fast or best compression), the whole then cut, overwritten or padded as the input says; the
// bytes, the member offsets and the damage must be the same through both, with windows and
// bounds small enough that every path is taken on a few kilobytes.
#include <zlib.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "FuzzBytes.h"
#include "extract/ByteSources.h"
#include "inflate/GzipStream.h"

namespace {

std::string Member(std::string_view bytes, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct Outcome {
  std::string bytes;
  linkrake::GzipStream::Damage damage;
  std::string detail;
  std::deque<std::pair<std::uint64_t, std::uint64_t>> members;
};

Outcome Inflate(const std::string& input, const linkrake::ParallelGunzip::Options* parallel) {
  // Read past the first block so that the parallel path is taken on small inputs too.
  linkrake::MemoryByteSource source(input);
  linkrake::GzipStream stream(source, input.size() > 2 ? input.substr(0, 2) : std::string(),
                              parallel);
  Outcome outcome;
  char block[777];
  for (;;) {
    const std::size_t got = stream.Read(block, sizeof block);
    outcome.bytes.append(block, got);
    auto& begun = stream.Members();
    outcome.members.insert(outcome.members.end(), begun.begin(), begun.end());
    begun.clear();
    if (got < sizeof block) break;
  }
  outcome.damage = stream.GetDamage();
  outcome.detail = stream.Detail();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  linkrake::fuzz::FuzzBytes input(data, size);
  const std::uint8_t shape = input.TakeByte();
  std::string archive;
  for (int i = 0; i < 24 && !input.Rest().empty(); ++i) {
    const std::uint8_t how = input.TakeByte();
    std::string page(input.TakeText(255));
    // Some pages repeated many times: members whose output passes the bounds below.
    for (int k = 0; k < (how >> 4); ++k) page += page.substr(0, 200);
    archive += Member(page, how % 3 == 0 ? 0 : how % 3 == 1 ? 1 : 9);
  }
  if (archive.empty()) return 0;
  const std::size_t at = (static_cast<std::size_t>(shape) * 7919) % archive.size();
  switch (shape % 4) {
    case 1:
      archive.resize(at);
      break;  // cut short
    case 2:
      archive[at] = static_cast<char>(~archive[at]);
      break;  // overwritten
    case 3:
      archive += std::string(input.Rest().substr(0, 16));
      break;  // a tail
    default:
      break;
  }
  const linkrake::ParallelGunzip::Options small{.threads = 3,
                                                .window = 512,
                                                .memberBound = 4096,
                                                .queued = 2048,
                                                .windowOutput = 8192,
                                                .keepForReplay = 1024,
                                                .streamChunk = 1024,
                                                .smallestInput = 1};
  const Outcome zlib = Inflate(archive, nullptr);
  const Outcome parallel = Inflate(archive, &small);
  using linkrake::fuzz::Check;
  using Damage = linkrake::GzipStream::Damage;
  Check((parallel.damage == Damage::None) == (zlib.damage == Damage::None), "damage found alike");
  // A damaged member larger than what is kept for a retry is told in igzip's words, after
  // igzip's bytes; every other outcome is zlib's, byte for byte.
  if (parallel.damage != zlib.damage || parallel.detail != zlib.detail) {
    Check(parallel.damage == Damage::Corrupt || parallel.damage == Damage::CutShort,
          "only a streamed member is told otherwise");
    return 0;
  }
  Check(parallel.bytes == zlib.bytes, "the same bytes");
  Check(parallel.members == zlib.members, "the same member offsets");
  return 0;
}
