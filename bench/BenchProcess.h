#pragma once
// Runs a program as a child process and measures it.
#include <string>
#include <vector>

namespace linkrake::bench {

struct ProcessRun {
  bool ok = false;        // started and exited with status 0
  double seconds = 0;     // wall-clock time
  long peakKiB = 0;       // the child's peak resident memory (the largest of its own children)
  double cpuSeconds = 0;  // user and system time of the child and the children it waited for
};

// argv[0] is the program's path; standard output goes to `outPath`, standard error is kept.
ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& outPath);

// A folder of the benchmark's own below `dir`, with the paths of its corpus and its output;
// removed with everything in it at the end. ok is false when it could not be made.
struct ScratchFolder {
  explicit ScratchFolder(const std::string& dir);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok = false;
  std::string path;
  std::string corpus;
  std::string out;
};

}  // namespace linkrake::bench
