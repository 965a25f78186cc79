#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace linkrake::bench {

struct RealSettings {
  std::vector<std::uint64_t> sizesMB = {300};
  int runs = 7;
  std::string dir;
  std::string cli;
};

// The figures on real text: linkrake-cli against the ripgrep pipeline in alternating runs
// (medians), start-up against `rg --version`, the hostile page, and standard input fed 1 GB
// of links by a pipe. Prints Markdown tables; returns the exit status.
int RunRealBench(const RealSettings& settings);

}  // namespace linkrake::bench
