// Links built to collide under the duplicate lookup's old, unkeyed hash against ordinary links
// of the same shape: linkrake-cli's time and peak memory on each, sorted and --unsorted.
//
//   hash_flood_bench [--cli PATH] [--links N] [--size BYTES] [--runs R] [--dir DIR]
//
// --cli names another build of the tool (one from before the hash had a key, for the figures
// before). Prints one line a page and mode: the best wall time of R runs and the peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "support/CollidingLinks.h"

int main(int argc, char** argv) {
  std::string cli = LINKRAKE_CLI_PATH;
  std::size_t links = 40000;
  std::size_t size = 320;
  int runs = 3;
  std::string dir = "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--cli") {
      cli = value;
    } else if (name == "--links") {
      links = std::strtoull(value.c_str(), nullptr, 10);
    } else if (name == "--size") {
      size = std::max<std::size_t>(48, std::strtoull(value.c_str(), nullptr, 10));
    } else if (name == "--runs") {
      runs = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--dir") {
      dir = value;
    } else {
      std::fprintf(stderr, "hash_flood_bench: unknown option %s\n", name.c_str());
      return 2;
    }
  }
  linkrake::bench::ScratchFolder scratch(dir);
  if (!scratch.ok) return 1;
  std::printf("%zu links of %zu bytes, %s\n", links, size, cli.c_str());
  for (const bool collide : {true, false}) {
    {
      std::ofstream page(scratch.corpus, std::ios::binary | std::ios::trunc);
      page << linkrake::testing::PageOf(linkrake::testing::FloodLinks(links, size, collide));
    }
    for (const bool unsorted : {false, true}) {
      std::vector<std::string> args = {cli, "--no-progress"};
      if (unsorted) args.push_back("--unsorted");
      args.push_back(scratch.corpus);
      double best = 1e30;
      long peak = 0;
      bool ok = true;
      for (int run = 0; run < runs; ++run) {
        const linkrake::bench::ProcessRun result = linkrake::bench::RunProcess(args, scratch.out);
        ok = ok && result.ok;
        best = std::min(best, result.seconds);
        peak = std::max(peak, result.peakKiB);
      }
      std::printf("%-9s %-9s %8.3f s %8.1f MiB%s\n", collide ? "crafted" : "control",
                  unsorted ? "unsorted" : "sorted", best, peak / 1024.0, ok ? "" : " (failed)");
    }
  }
  return 0;
}
