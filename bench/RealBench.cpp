/*
 * Runs the real-world benchmark: for each real corpus kind and size it writes the corpus and times
 * linkrake-cli against a ripgrep-and-sort pipeline in alternating runs, printing medians. It then
 * adds tables for start-up time, a hostile page and a 1 GiB piped input. Every run goes through
 * RunProcess with its output sent to the scratch folder's out file, and MedianOf folds a set of
 * runs into one row.
 */
#include "RealBench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "RealCorpus.h"

namespace linkrake::bench {
namespace {

constexpr char kRgScript[] =
    "rg -o -e '<a href=\"[^\"]*' -e 'http://[^ \"]*' -e 'ftp://[^ \"]*' \"$1\" | LC_ALL=C sort -u";

// One table cell group: the median wall time, the largest peak memory of all runs, and ok only if
// every run succeeded.
struct Median {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = true;
};

Median MedianOf(std::vector<ProcessRun>& runs) {
  Median median;
  for (const ProcessRun& run : runs) {
    median.ok = median.ok && run.ok;
    median.peakKiB = std::max(median.peakKiB, run.peakKiB);
  }
  std::sort(runs.begin(), runs.end(),
            [](const ProcessRun& a, const ProcessRun& b) { return a.seconds < b.seconds; });
  // For an even count this takes the upper of the two middle runs; with no runs the time stays 0.
  if (!runs.empty()) median.seconds = runs[runs.size() / 2].seconds;
  return median;
}

// Runs a and b in turn, `runs` times each, after one warm-up run of each.
std::pair<Median, Median> Alternate(const std::vector<std::string>& a,
                                    const std::vector<std::string>& b, const std::string& out,
                                    int runs) {
  // The warm-up results are dropped; these runs load the program and the corpus into the cache
  // before the measured runs.
  RunProcess(a, out);
  RunProcess(b, out);
  std::vector<ProcessRun> first;
  std::vector<ProcessRun> second;
  for (int i = 0; i < runs; ++i) {
    first.push_back(RunProcess(a, out));
    second.push_back(RunProcess(b, out));
  }
  return {MedianOf(first), MedianOf(second)};
}

}  // namespace

int RunRealBench(const RealSettings& settings) {
  const ScratchFolder folder(settings.dir);
  if (!folder.ok) return 1;
  const std::string& corpus = folder.corpus;
  const std::string& out = folder.out;
  namespace fs = std::filesystem;
  int status = 0;

  std::printf(
      "| corpus | size (MB) | linkrake-cli (s) | GB/s | peak (MiB) | rg pipeline (s) |"
      " GB/s | peak (MiB) | ratio | links listed |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const RealKind kind : {RealKind::ManPages, RealKind::HtmlDocs}) {
    for (const std::uint64_t sizeMB : settings.sizesMB) {
      if (!WriteRealCorpus(corpus, kind, sizeMB * 1000000)) {
        std::fprintf(stderr, "linkrake_bench: cannot make the %s corpus\n", RealName(kind));
        status = 1;
        // A corpus that cannot be made is skipped and the next size still runs, but the exit
        // status becomes 1.
        continue;
      }
      const double gb = static_cast<double>(fs::file_size(corpus)) / 1e9;
      const auto [engine, rg] = Alternate(
          {settings.cli, corpus}, {"/bin/sh", "-c", kRgScript, "sh", corpus}, out, settings.runs);
      // One more run of linkrake-cli alone is needed because the last alternating run was the rg
      // pipeline, which overwrote `out`. The link count below must come from linkrake-cli's
      // listing.
      RunProcess({settings.cli, corpus}, out);
      std::uint64_t listed = 0;
      if (std::FILE* file = std::fopen(out.c_str(), "rb")) {
        for (int ch; (ch = std::fgetc(file)) != EOF;) listed += ch == '\n';
        std::fclose(file);
      }
      if (!engine.ok || !rg.ok) status = 1;
      // gb * 1000 prints the size in MB, and a ratio above 1 means linkrake-cli was faster.
      std::printf("| %s | %.0f | %.3f | %.2f | %.1f | %.3f | %.2f | %.1f | %.2f | %llu |\n",
                  RealName(kind), gb * 1000, engine.seconds, gb / engine.seconds,
                  static_cast<double>(engine.peakKiB) / 1024.0, rg.seconds, gb / rg.seconds,
                  static_cast<double>(rg.peakKiB) / 1024.0, rg.seconds / engine.seconds,
                  static_cast<unsigned long long>(listed));
      std::fflush(stdout);
      fs::remove(corpus);
    }
  }

  // Start-up: a run that does nothing but answer.
  const auto [version, rgVersion] =
      Alternate({settings.cli, "--version"}, {"rg", "--version"}, out, settings.runs * 5);
  std::printf("\n| start-up | linkrake-cli --version (ms) | rg --version (ms) | ratio |\n");
  std::printf("|---|---:|---:|---:|\n");
  std::printf("| median of %d | %.1f | %.1f | %.2f |\n", settings.runs * 5, version.seconds * 1000,
              rgVersion.seconds * 1000, version.seconds / rgVersion.seconds);

  // Bad input: the hostile page, and a pipe that brings two links over and over.
  std::printf("\n| hostile input | time (s) | peak (MiB) | exit |\n|---|---:|---:|---:|\n");
  if (WriteHostilePage(corpus, 10000000)) {
    std::vector<ProcessRun> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(RunProcess({settings.cli, corpus}, out));
    const Median hostile = MedianOf(runs);
    std::printf("| 10 MB page, \"http://\" 1,428 times a line | %.2f | %.1f | %s |\n",
                hostile.seconds, static_cast<double>(hostile.peakKiB) / 1024.0,
                hostile.ok ? "0" : "failed");
    fs::remove(corpus);
  }
  // In sh -c, "sh" becomes $0 and the tool's path becomes $1. head -c 1G stops the endless yes
  // output after 1 GiB, and the pipeline's status is that of its last command, the tool.
  const std::string pipeScript = "yes 'http://a/ http://b/' | head -c 1G | \"$1\" -";
  const ProcessRun piped = RunProcess({"/bin/sh", "-c", pipeScript, "sh", settings.cli}, out);
  std::printf(
      "| `yes 'http://a/ http://b/' \\| head -c 1G \\| linkrake-cli -` | %.2f | %.1f | %s |\n",
      piped.seconds, static_cast<double>(piped.peakKiB) / 1024.0, piped.ok ? "0" : "failed");

  return status;
}

}  // namespace linkrake::bench
