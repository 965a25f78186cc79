#pragma once
#include <string>

namespace linkrake::bench {

// The documentation tree: `linkrake-cli -r` against the ripgrep pipeline that lists the same
// kinds of link and against a plain ripgrep walk that reads every file, in alternating runs
// (medians of wall and CPU time), with the machine's load before and after. tree: the folder;
// empty: the Rust toolchain's HTML documentation where installed, else /usr/share/doc.
int RunTreeBench(std::string tree, int runs, const std::string& cli);

}  // namespace linkrake::bench
