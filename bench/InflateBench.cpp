// Inflaters on a multi-member gzip file (a .warc.gz): zlib streaming, libdeflate member by
// member, ISA-L's igzip streaming (each on one thread), and ParallelGunzip (every core), in
// alternating rounds; the median MB/s of compressed input of each, and its CPU time (all
// threads), which a loaded machine changes less than the wall time.
//
//   linkrake_inflate_bench FILE.warc.gz [ROUNDS [ONLY]]   (ONLY: the inflaters whose name holds it)
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "extract/ByteSources.h"
#include "inflate/ParallelGunzip.h"

namespace {

using Inflater = std::function<std::size_t(const unsigned char*, std::size_t)>;

// Streams the whole buffer through one zlib inflater and counts output bytes only, overwriting the
// 1 MiB buffer on every call. 15 + 16 asks for a 32 KiB window with gzip headers.
std::size_t Zlib(const unsigned char* in, std::size_t size) {
  std::vector<unsigned char> out(1 << 20);
  z_stream stream{};
  inflateInit2(&stream, 15 + 16);
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = static_cast<uInt>(size);
  std::size_t total = 0;
  while (stream.avail_in != 0) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    total += out.size() - stream.avail_out;
    // At the end of each gzip member the stream is reset and goes on with the remaining input as
    // the next member; any other error ends the loop with the bytes counted so far.
    if (status == Z_STREAM_END) {
      inflateReset(&stream);
    } else if (status != Z_OK) {
      break;
    }
  }
  inflateEnd(&stream);
  return total;
}

// Decompresses one whole member per call. `used` is the compressed length it consumed, so `at`
// moves to the next member.
std::size_t Libdeflate(const unsigned char* in, std::size_t size) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<unsigned char> out(1 << 20);
  std::size_t total = 0;
  for (std::size_t at = 0; at < size;) {
    std::size_t used = 0, got = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(
        inflater, in + at, size - at, out.data(), out.size(), &used, &got);
    // The member did not fit, so the buffer doubles and the same member is tried again. A 3 MiB
    // member fails at 1 and 2 MiB and fits at 4, which then stays the buffer size for later
    // members.
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      out.resize(out.size() * 2);
      continue;
    }
    if (result != LIBDEFLATE_SUCCESS) break;
    at += used;
    total += got;
  }
  libdeflate_free_decompressor(inflater);
  return total;
}

std::size_t Igzip(const unsigned char* in, std::size_t size) {
  std::vector<unsigned char> out(1 << 20);
  inflate_state state;
  isal_inflate_init(&state);
  state.crc_flag = ISAL_GZIP;
  state.next_in = const_cast<unsigned char*>(in);
  state.avail_in = static_cast<std::uint32_t>(size);
  std::size_t total = 0;
  while (state.avail_in != 0) {
    state.next_out = out.data();
    state.avail_out = static_cast<std::uint32_t>(out.size());
    if (isal_inflate(&state) != ISAL_DECOMP_OK) break;
    total += out.size() - state.avail_out;
    // At a finished member the input position is saved and the state reset. The gzip flag and the
    // position are then set again, so decoding resumes at the next member's header.
    if (state.block_state == ISAL_BLOCK_FINISH) {
      unsigned char* next = state.next_in;
      const std::uint32_t left = state.avail_in;
      isal_inflate_reset(&state);
      state.crc_flag = ISAL_GZIP;
      state.next_in = next;
      state.avail_in = left;
    }
  }
  return total;
}

std::size_t Parallel(const unsigned char* in, std::size_t size) {
  linkrake::MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(in), size));
  linkrake::ParallelGunzip inflater(source, {}, {});
  std::vector<char> out(1 << 20);
  std::size_t total = 0;
  // Read returns 0 once the parallel inflater has no more output.
  for (std::size_t got; (got = inflater.Read(out.data(), out.size())) != 0;) total += got;
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: linkrake_inflate_bench FILE.warc.gz [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const int fd = ::open(argv[1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  // MAP_POPULATE faults every page in before timing, so reading the file does not fall into the
  // first inflater's time.
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (mapping == MAP_FAILED) {
    std::perror(argv[1]);
    return 1;
  }
  const auto* in = static_cast<const unsigned char*>(mapping);
  const std::vector<std::pair<const char*, Inflater>> inflaters = {
      {"zlib (one thread)", Zlib},
      {"libdeflate, member by member (one thread)", Libdeflate},
      {"ISA-L igzip, streaming (one thread)", Igzip},
      {"ParallelGunzip (every core)", Parallel}};
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, std::vector<double>> cpu;
  auto cpuNow = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  };
  std::map<std::string, std::size_t> output;
  // Each round runs every inflater once in turn, so slow spells of the machine spread over all of
  // them rather than one.
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [name, inflate] : inflaters) {
      // A plain substring filter: "one thread" keeps the first three inflaters.
      if (argc > 3 && std::string(name).find(argv[3]) == std::string::npos) continue;
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = cpuNow();
      output[name] = inflate(in, size);
      // Process CPU time sums every thread, so ParallelGunzip's figure covers all its workers.
      cpu[name].push_back(cpuNow() - cpuStart);
      seconds[name].push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::printf("%s: %.1f MB of gzip, %u cores, median of %d rounds\n\n", argv[1], size / 1e6,
              std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))), rounds);
  std::printf("| inflater | MB/s of input | CPU s | MB out |\n|---|---:|---:|---:|\n");
  for (const auto& [name, inflate] : inflaters) {
    std::vector<double>& times = seconds[name];
    // With zero rounds, or an inflater filtered out, there are no times and the row is skipped.
    if (times.empty()) continue;
    std::sort(times.begin(), times.end());
    std::vector<double>& used = cpu[name];
    std::sort(used.begin(), used.end());
    // Index size/2 is the median for odd counts (5 rounds: the third fastest) and the upper middle
    // for even counts. Times and CPU are sorted separately, so the two medians may come from
    // different rounds. MB/s divides compressed MB by the median time: 500 MB in 2 s gives 250.
    std::printf("| %s | %.0f | %.2f | %.1f |\n", name, size / 1e6 / times[times.size() / 2],
                used[used.size() / 2], output[name] / 1e6);
  }
  return 0;
}
