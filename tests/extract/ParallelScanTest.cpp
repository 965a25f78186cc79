// The input cut into chunks and scanned on several threads gives exactly what one thread
// reading it line by line gives: the same list, count, links found and capped passes. Chunks
// are made tiny so that their borders fall everywhere: inside CR LF, beside 0x1A and NUL,
// inside 9,999-byte pieces and inside lines whose passes reach the cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "RecordingEvents.h"

namespace linkrake {
namespace {

using testing::EngineRun;
using testing::RunEngine;
using testing::WithBase;

// The reading everybody agrees on: one thread, block by block through a byte source.
EngineRun ReadOnOneThread(const std::string& bytes, SearchOptions options) {
  MemoryByteSource source(bytes);
  SearchInput input = SearchInput::FromSource(source, bytes.size());
  EngineRun run;
  RunEngine(run, input, WithBase(std::move(options)), {.threads = 1});
  return run;
}

// A pipe: the length unknown, read on a thread of its own beside the scan.
EngineRun ReadPiped(const std::string& bytes, SearchOptions options) {
  MemoryByteSource source(bytes);
  SearchInput input = SearchInput::FromSource(source, 0);
  EngineRun run;
  RunEngine(run, input, WithBase(std::move(options)), {.threads = 2});
  return run;
}

EngineRun ScanInChunks(const std::string& bytes, SearchOptions options, unsigned threads,
                       std::size_t chunk, SearchTuning tuning = {}) {
  tuning.threads = threads;
  tuning.chunkSize = chunk;
  // With two threads each goes through all of its chunks, past the end of the input too.
  tuning.stopAtEndOfInput = threads != 2;
  SearchInput input = SearchInput::FromBytes(bytes);
  EngineRun run;
  RunEngine(run, input, WithBase(std::move(options)), tuning);
  return run;
}

std::string RandomPage(std::mt19937& random, std::size_t size) {
  const std::vector<std::string> fragments = {
      "<a href=\"", "http://", "ftp://", "\"", " ", "'", "/", "a", "b.html", "\r\n", "\n", "\r",
      std::string(1, '\0'), "\x1A", "x", "<a href=\"/", "http://h/p", std::string(3000, 'y'),
      // A line whose http pass reaches the cap, and one of more than 9,999 bytes.
      [] {
        std::string capped;
        for (int i = 0; i < 1100; ++i) capped += "http://c ";
        return capped;
      }(),
      std::string(12000, 'z') + "http://long/"};
  std::string page;
  while (page.size() < size) {
    std::size_t pick = random() % fragments.size();
    // The end-of-input byte and the long fragments now and then only, so that most pages run on.
    if ((pick == 13 || pick >= 17) && random() % 8 != 0) pick = random() % 12;
    page += fragments[pick];
  }
  return page;
}

void ExpectSame(const EngineRun& expected, const EngineRun& got, const std::string& what) {
  ASSERT_EQ(got.result.status, SearchStatus::Done) << what;
  EXPECT_EQ(got.items, expected.items) << what;
  EXPECT_EQ(got.result.count, expected.result.count) << what;
  EXPECT_EQ(got.result.found, expected.result.found) << what;
  EXPECT_EQ(got.result.cappedPasses, expected.result.cappedPasses) << what;
  EXPECT_EQ(got.events.caps, expected.events.caps) << what;
  EXPECT_EQ(got.events.positions.back(), 30000) << what;
  // The bar never goes back (a position past its end shows as the end), also when the input
  // is read again up to a 0x1A.
  auto shown = [](int pos) { return std::clamp(pos, 0, 30000); };
  EXPECT_TRUE(std::is_sorted(got.events.positions.begin(), got.events.positions.end(),
                             [&](int a, int b) { return shown(a) < shown(b); }))
      << what;
}

TEST(ParallelScan, MatchesOneThreadWhereverChunksEnd) {
  std::mt19937 random(4242);
  for (int round = 0; round < 24; ++round) {
    const std::string page = RandomPage(random, 20000 + random() % 60000);
    SearchOptions options;
    options.passes = Passes::Choice(round % Passes::kChoices);
    options.removeDuplicates = round % 3 != 0;
    options.excludeOn = round % 5 == 0;
    options.exclusion = "b.h*tml";
    options.watchProgress = round % 2 == 0;
    const EngineRun expected = ReadOnOneThread(page, options);
    ExpectSame(expected, ReadPiped(page, options), "round " + std::to_string(round) + ", piped");
    // Duplicates dropped in batches of one link, of a few or of the engine's size, from the
    // first link on or after some were looked up.
    SearchTuning batches;
    batches.batchBytes = std::size_t{1} << (round % 4 * 6);
    batches.lookupLinks = round % 2 == 0 ? 1 : 20;
    for (const std::size_t chunk : {1, 2, 3, 7, 100, 4099, 10000}) {
      for (const unsigned threads : {2u, 3u}) {
        ExpectSame(expected, ScanInChunks(page, options, threads, chunk, batches),
                   "round " + std::to_string(round) + ", chunk " + std::to_string(chunk) +
                       ", threads " + std::to_string(threads));
      }
    }
  }
}

// Read from a pipe on one thread while another scans: blocks meet inside lines, inside CR LF
// and inside 9,999-byte pieces, and a 0x1A ends the reading wherever it falls.
TEST(ParallelScan, PipedInputReadAheadMatchesOneThread) {
  std::mt19937 random(2026);
  for (int round = 0; round < 4; ++round) {
    std::string page = RandomPage(random, (std::size_t{5} << 20) / 2);
    // Most pages are read to their end: the 0x1A of the fragments is taken out but in one.
    if (round != 3) std::replace(page.begin(), page.end(), '\x1A', 'e');
    SearchOptions options;
    options.removeDuplicates = round % 2 == 0;
    options.watchProgress = round < 2;
    ExpectSame(ReadOnOneThread(page, options), ReadPiped(page, options),
               "round " + std::to_string(round));
  }
}

// Each line break kind, 0x1A and NUL put at every place around a chunk's nominal end.
TEST(ParallelScan, ChunkEndsBesideLineBreaksEndOfInputAndNul) {
  const std::string pieces[] = {"\r\n", "\r", "\n", std::string(1, '\0'), "\x1A"};
  for (const std::string& piece : pieces) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string page = "http://a/ http://b/\n";
      page += std::string(at, 'q') + piece + "http://after/" + piece + "http://x/\r\nhttp://y";
      const SearchOptions options;
      const EngineRun expected = ReadOnOneThread(page, options);
      for (const std::size_t chunk : {1, 5, 21, 22, 23}) {
        ExpectSame(expected, ScanInChunks(page, options, 2, chunk),
                   "piece " + std::to_string(piece[0]) + " at " + std::to_string(at));
      }
    }
  }
}

// The capped lines of every chunk are reported, however many chunks there are, and no cap
// past the end of the input.
TEST(ParallelScan, CapsFromEveryChunkAndNonePastTheEnd) {
  std::string capped;
  for (int i = 0; i < 1200; ++i) capped += "http://c ";
  std::string page;
  for (int i = 0; i < 5; ++i) page += capped + "\n";
  page += "\x1A" + capped + "\n";
  SearchOptions options;
  options.removeDuplicates = false;
  const EngineRun got = ScanInChunks(page, options, 3, 4000);
  EXPECT_EQ(got.events.caps, 5);
  EXPECT_EQ(got.result.count, 5u * 1089u);
  ExpectSame(ReadOnOneThread(page, options), got, "capped lines");
}

}  // namespace
}  // namespace linkrake
