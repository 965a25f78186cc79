#pragma once
// Work run in a child process, for cases that change the process (its user, its limits) or that
// need several processes at once.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace linkrake::testing {

// Starts `body` in a child process, which exits with what it returns.
inline int StartChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  return child;
}

// The child's exit code, or -1 when it could not be started or did not exit normally.
inline int WaitChild(int pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int RunInChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

// Runs `body` in a child process; when the test runs as root, for whom permission bits bind
// nothing, the child runs as the user nobody and `folder` with everything in it is given to that
// user first. 98 or 99 when the child could not become nobody, -1 when it could not run.
inline int RunAsUser(const std::filesystem::path& folder, const std::function<int()>& body) {
  return RunInChild([&] {
    if (::geteuid() != 0) return body();
    const uid_t nobody = 65534;
    std::error_code error;
    if (::lchown(folder.c_str(), nobody, nobody) != 0) return 98;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (::lchown(entry.path().c_str(), nobody, nobody) != 0) return 98;
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 99;
    return body();
  });
}

}  // namespace linkrake::testing
