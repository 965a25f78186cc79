#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "cli/GzipByteSource.h"
#include "inflate/ParallelGunzip.h"
#include "warc/WarcBytes.h"

namespace linkrake {
namespace {

// Small windows and bounds, so that a few hundred kilobytes reach every path: pieces, members
// cut by the window, windows whose output passes the bound, members streamed because of their
// output or their compressed size, and damaged streamed members both still held and let go.
constexpr ParallelGunzip::Options kSmall{.threads = 3,
                                         .window = 4096,
                                         .memberBound = 64 * 1024,
                                         .queued = 16 * 1024,
                                         .windowOutput = 48 * 1024,
                                         .keepForReplay = 40 * 1024,
                                         .streamChunk = 8192};

std::string GzipMember(const std::string& bytes, int level) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct Archive {
  std::string bytes;
  std::vector<std::uint64_t> starts;  // where each member begins
  std::vector<std::uint64_t> outStarts;
};

// Pages of text, stored blocks holding gzip's signature, an empty member, members larger than
// the bound, and incompressible members larger than the window.
Archive MakeArchive(unsigned seed) {
  std::mt19937 random(seed);
  Archive archive;
  std::uint64_t out = 0;
  for (int i = 0; i < 160; ++i) {
    std::string page;
    int level = 6;
    switch (random() % 8) {
      case 0:  // stored: the look-alikes lie in the compressed bytes as they are
        level = 0;
        for (int k = 0; k < 50; ++k) page += "\x1f\x8b\x08\x00 look-alike <a href=\"x\"> ";
        break;
      case 1:
        page.clear();
        break;
      case 2:
        if (random() % 4 == 0) {
          for (int k = 0; k < 9000; ++k) page += "<a href=\"http://h/" + std::to_string(k) + "\">";
          break;
        }
        [[fallthrough]];
      case 3:
        if (random() % 4 == 0) {
          for (int k = 0; k < 12000; ++k) page += static_cast<char>(random());
          level = 1;
          break;
        }
        [[fallthrough]];
      default:
        for (unsigned k = 0, n = random() % 300; k < n; ++k) {
          page += "<p>line " + std::to_string(random() % 1000) + " <a href=\"/p" +
                  std::to_string(k) + ".html\">\r\n";
        }
    }
    archive.starts.push_back(archive.bytes.size());
    archive.outStarts.push_back(out);
    archive.bytes += GzipMember(page, level);
    out += page.size();
  }
  return archive;
}

struct Outcome {
  std::string bytes;
  std::string failure;
  std::vector<std::uint64_t> offsets;  // FileOffsetOf each member's first byte
};

Outcome ReadWarcBytes(const std::string& input, const ParallelGunzip::Options* parallel,
                      const std::vector<std::uint64_t>& outStarts) {
  MemoryByteSource file(input);
  WarcBytes bytes(file, parallel);
  Outcome outcome;
  char block[7001];  // an odd size, so reads end inside members
  std::size_t next = 0;
  for (;;) {
    const std::size_t got = bytes.Read(block, sizeof block);
    outcome.bytes.append(block, got);
    while (next < outStarts.size() && outStarts[next] < outcome.bytes.size()) {
      outcome.offsets.push_back(bytes.FileOffsetOf(outStarts[next++]));
    }
    if (got < sizeof block) break;
  }
  outcome.failure = bytes.FailureReason();
  return outcome;
}

Outcome ReadGzip(const std::string& input, const ParallelGunzip::Options* parallel) {
  MemoryByteSource file(input);
  GzipByteSource bytes(file, parallel);
  Outcome outcome;
  char block[5003];
  for (;;) {
    const std::size_t got = bytes.Read(block, sizeof block);
    outcome.bytes.append(block, got);
    if (got < sizeof block) break;
  }
  outcome.failure = bytes.FailureReason();
  return outcome;
}

TEST(ParallelGunzip, WholeArchivesGiveZlibsBytesAndMemberOffsets) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const Archive archive = MakeArchive(seed);
    const Outcome zlib = ReadWarcBytes(archive.bytes, nullptr, archive.outStarts);
    ASSERT_EQ(zlib.failure, "");
    for (const ParallelGunzip::Options& options : {kSmall, ParallelGunzip::Options{}}) {
      const Outcome parallel = ReadWarcBytes(archive.bytes, &options, archive.outStarts);
      EXPECT_EQ(parallel.failure, "") << seed;
      EXPECT_TRUE(parallel.bytes == zlib.bytes) << seed;
      EXPECT_EQ(parallel.offsets, zlib.offsets) << seed;
    }
    const Outcome gzip = ReadGzip(archive.bytes, &kSmall);
    EXPECT_EQ(gzip.failure, "");
    EXPECT_TRUE(gzip.bytes == zlib.bytes) << seed;
  }
}

// Every damage zlib words is worded the same, after the same bytes, at the same member.
TEST(ParallelGunzip, DamageIsToldAsZlibTellsIt) {
  const Archive archive = MakeArchive(7);
  const std::string& whole = archive.bytes;
  const std::size_t middle = archive.starts[80] + 30;
  std::vector<std::pair<const char*, std::string>> cases = {
      {"cut at the end", whole.substr(0, whole.size() - 3)},
      {"cut inside a member", whole.substr(0, middle)},
      {"garbage after the last member", whole + "trailing bytes that are not gzip at all"},
      {"garbage between members", whole.substr(0, archive.starts[90]) + std::string(5000, 'x') +
                                      whole.substr(archive.starts[90])},
      {"a short tail", whole + "\n"},
  };
  for (std::size_t at : {archive.starts[40] + 40, middle, whole.size() - 6}) {
    std::string overwritten = whole;
    for (std::size_t k = 0; k < 4; ++k)
      overwritten[at + k] = static_cast<char>(~overwritten[at + k]);
    cases.emplace_back("bytes overwritten", overwritten);
  }
  // The member larger than the bound that comes first in the archive, damaged: inflated
  // through the streaming path and handed back while its bytes are still held.
  for (std::size_t i = 0; i + 1 < archive.starts.size(); ++i) {
    if (archive.outStarts[i + 1] - archive.outStarts[i] > kSmall.memberBound) {
      std::string overwritten = whole;
      overwritten[archive.starts[i + 1] - 30] ^= 0x55;
      cases.emplace_back("a large member overwritten", overwritten);
      cases.emplace_back("cut inside a large member", whole.substr(0, archive.starts[i + 1] - 100));
      break;
    }
  }
  ASSERT_EQ(cases.size(), 10u);
  for (const auto& [name, input] : cases) {
    const Outcome zlib = ReadWarcBytes(input, nullptr, archive.outStarts);
    const Outcome parallel = ReadWarcBytes(input, &kSmall, archive.outStarts);
    EXPECT_NE(zlib.failure, "") << name;
    EXPECT_EQ(parallel.failure, zlib.failure) << name;
    EXPECT_TRUE(parallel.bytes == zlib.bytes) << name;
    EXPECT_EQ(parallel.offsets, zlib.offsets) << name;
    const Outcome gzipZlib = ReadGzip(input, nullptr);
    const Outcome gzipParallel = ReadGzip(input, &kSmall);
    EXPECT_EQ(gzipParallel.failure, gzipZlib.failure) << name;
    EXPECT_TRUE(gzipParallel.bytes == gzipZlib.bytes) << name;
  }
  for (const std::string& input : {std::string(), std::string(100000, 'n')}) {
    EXPECT_EQ(ReadGzip(input, &kSmall).failure, ReadGzip(input, nullptr).failure);
  }
}

// A single member far larger than what is held for a retry: streamed through igzip, and its
// damage told in zlib's words when it can no longer be inflated again.
TEST(ParallelGunzip, OneLargeMemberStreams) {
  std::string page;
  std::mt19937 random(3);
  for (int k = 0; k < 60000; ++k) page += "<a href=\"/" + std::to_string(random()) + "\">\n";
  const std::string member = GzipMember(page, 6);
  ASSERT_GT(member.size(), kSmall.keepForReplay * 4);
  EXPECT_TRUE(ReadGzip(member, &kSmall).bytes == page);
  EXPECT_EQ(ReadGzip(member.substr(0, member.size() - 10), &kSmall).failure,
            "unexpected end of gzip data, the input is cut short");
  std::string overwritten = member;
  overwritten[member.size() - 3] ^= 0x40;  // its length
  EXPECT_EQ(ReadGzip(overwritten, &kSmall).failure, "corrupt gzip data (incorrect data check)");
}

}  // namespace
}  // namespace linkrake
