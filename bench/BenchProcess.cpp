/*
 * Starts a command as a child process with its standard output sent to a file, and reports its
 * success, wall time, CPU time and peak memory. ScratchFolder gives each benchmark a private
 * temporary directory, which is deleted with its contents when the object goes out of scope.
 */
#include "BenchProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace linkrake::bench {

ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& outPath) {
  // The argv copy and its pointer array are built before fork because execvp needs mutable char
  // pointers ending in nullptr; the child then only opens, duplicates and execs.
  std::vector<std::string> words = argv;
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit codes 126 (output file) and 127 (exec) let the parent see the failure as a nonzero
    // status.
    if (out < 0) ::_exit(126);
    ::dup2(out, 1);
    ::close(out);
    ::execvp(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return {};
  const auto end = std::chrono::steady_clock::now();
  ProcessRun run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.seconds = std::chrono::duration<double>(end - start).count();
  // ru_maxrss is in kilobytes on Linux.
  run.peakKiB = usage.ru_maxrss;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

ScratchFolder::ScratchFolder(const std::string& dir) {
  std::string pattern = (std::filesystem::path(dir) / "linkrake-bench-XXXXXX").string();
  // mkdtemp replaces the six X characters in place and creates the directory; on failure ok stays
  // false and the paths stay empty.
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "linkrake_bench: cannot create a folder in %s\n", dir.c_str());
    return;
  }
  ok = true;
  path = pattern;
  corpus = (std::filesystem::path(path) / "corpus").string();
  out = (std::filesystem::path(path) / "out").string();
}

ScratchFolder::~ScratchFolder() {
  if (!ok) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace linkrake::bench
