/*
 * Times `linkrake-cli -r` against two ripgrep commands over one folder tree and prints a Markdown
 * table. RunTreeBench picks the tree with FindDocumentationTree when none is given, counts its
 * files and bytes, and runs each command once unmeasured. It then runs all three in alternating
 * rounds and reduces each command's runs with MedianOf. The load average is printed before and
 * after, and every ratio is taken against the first command's median wall time.
 */
#include "TreeBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace linkrake::bench {
namespace {

namespace fs = std::filesystem;

// Gathers Rust HTML documentation folders from the rustup toolchains under HOME and from
// /usr/share/doc/rust*. Passing an error_code makes a missing folder yield no entries instead of
// throwing.
std::string FindDocumentationTree() {
  std::vector<std::string> found;
  std::error_code error;
  if (const char* home = std::getenv("HOME")) {
    const fs::path toolchains = fs::path(home) / ".rustup" / "toolchains";
    for (const auto& entry : fs::directory_iterator(toolchains, error)) {
      const fs::path html = entry.path() / "share" / "doc" / "rust" / "html";
      if (fs::is_directory(html, error)) found.push_back(html.string());
    }
  }
  for (const auto& entry : fs::directory_iterator("/usr/share/doc", error)) {
    const fs::path html = entry.path() / "html";
    if (entry.path().filename().string().starts_with("rust") && fs::is_directory(html, error)) {
      found.push_back(html.string());
    }
  }
  std::sort(found.begin(), found.end());  // the same tree every run: stable before nightly
  // After the reverse, the lexically greatest path comes first; e.g. "stable-…" is chosen over
  // "nightly-…".
  std::reverse(found.begin(), found.end());
  return found.empty() ? "/usr/share/doc" : found.front();
}

// A missing /proc/loadavg leaves all three strings empty, giving just the two blanks.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  std::string five;
  std::string fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Figures {
  double seconds = 0;
  double cpu = 0;
  bool ok = true;
};

// Wall and CPU medians are sorted separately and may come from different runs. Index size/2 takes
// the upper middle; e.g. 7 runs give index 3. `ok` turns false if any run failed, and no runs give
// zeros.
Figures MedianOf(std::vector<ProcessRun> runs) {
  Figures median;
  for (const ProcessRun& run : runs) median.ok = median.ok && run.ok;
  if (runs.empty()) return median;
  std::sort(runs.begin(), runs.end(),
            [](const ProcessRun& a, const ProcessRun& b) { return a.seconds < b.seconds; });
  median.seconds = runs[runs.size() / 2].seconds;
  std::sort(runs.begin(), runs.end(),
            [](const ProcessRun& a, const ProcessRun& b) { return a.cpuSeconds < b.cpuSeconds; });
  median.cpu = runs[runs.size() / 2].cpuSeconds;
  return median;
}

}  // namespace

int RunTreeBench(std::string tree, int runs, const std::string& cli) {
  if (tree.empty()) tree = FindDocumentationTree();
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  std::error_code error;
  // The loop stops at the first error, including one set by the checks inside it, because they
  // share `error`.
  for (auto it = fs::recursive_directory_iterator(tree, error); !error && it != fs::end(it);
       it.increment(error)) {
    // Symbolic links are neither counted nor followed.
    if (it->is_regular_file(error) && !it->is_symlink(error)) {
      ++files;
      bytes += it->file_size(error);
    }
  }
  const ScratchFolder folder("/tmp");
  if (!folder.ok) return 1;
  const std::string& out = folder.out;
  // rg's own exit status is 1 when nothing matches, as the walk's pattern never does.
  const std::vector<std::vector<std::string>> commands = {
      {cli, "-r", tree},
      {"/bin/sh", "-c",
       "rg --no-filename -o -e '<a href=\"[^\"]*' -e 'http://[^ \"]*' -e 'ftp://[^ \"]*' \"$1\""
       " | LC_ALL=C sort -u",
       "sh", tree},
      {"/bin/sh", "-c", "rg -c -F qqqzzz \"$1\"; test $? -le 1", "sh", tree},
  };
  const char* names[] = {"`linkrake-cli -r`", "ripgrep pipeline", "plain ripgrep walk"};
  std::printf("tree: %s (%llu files, %.0f MB); load before: %s\n", tree.c_str(),
              static_cast<unsigned long long>(files), static_cast<double>(bytes) / 1e6,
              LoadAverage().c_str());
  std::vector<std::vector<ProcessRun>> measured(commands.size());
  // Warms the page cache so that no measured round pays for reading from disk.
  for (const auto& command : commands) RunProcess(command, out);  // the page cache warm
  // Interleaving the commands spreads any drift in machine load over all three alike.
  for (int round = 0; round < runs; ++round) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      measured[i].push_back(RunProcess(commands[i], out));
    }
  }
  std::printf("load after: %s; medians of %d alternating runs\n\n", LoadAverage().c_str(), runs);
  std::printf(
      "| command | wall (s) | CPU (s) | wall against linkrake-cli |\n|---|---:|---:|---:|\n");
  const Figures engine = MedianOf(measured[0]);
  int status = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Figures figures = MedianOf(measured[i]);
    // A failed run of any command makes the whole benchmark return 1.
    if (!figures.ok) status = 1;
    // The first row is always 1.00, its median divided by itself.
    std::printf("| %s | %.3f | %.3f | %.2f |\n", names[i], figures.seconds, figures.cpu,
                figures.seconds / engine.seconds);
  }
  return status;
}

}  // namespace linkrake::bench
