// Signals and a kill while the built program writes -o FILE: the old file stays as it was and
// nothing else appears in its folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// Starts the program on `args` with standard input from a pipe; gives its id and the pipe's
// writing end. Its standard output and error are thrown away.
pid_t StartProgram(std::vector<std::string> args, int& input) {
  args.insert(args.begin(), LINKRAKE_CLI_PATH);
  std::vector<char*> argv;
  for (auto& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);
  int channel[2];
  if (::pipe(channel) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // As a shell starts a job in the foreground: the signals at their defaults, none held.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(channel[0], 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close(channel[1]);
    ::execv(argv[0], argv.data());
    ::_exit(122);
  }
  ::close(channel[0]);
  input = channel[1];
  return child;
}

// The paths of the files the process has open, as the system names them (an unnamed file as
// "FOLDER/#NUMBER (deleted)").
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> paths;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return paths;
  while (const dirent* entry = ::readdir(listing)) {
    char target[4096];
    const std::string link = folder + "/" + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length > 0) paths.emplace_back(target, static_cast<std::size_t>(length));
  }
  ::closedir(listing);
  return paths;
}

// The new content the process is writing in `folder`, when it has one open: "" when not.
std::string NewFileIn(pid_t pid, const std::string& folder, const std::string& target) {
  for (const std::string& path : OpenFilesOf(pid)) {
    if (path.starts_with(folder + "/") && path != target) return path;
  }
  return {};
}

std::set<std::string> EntriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

class CliSignal : public ::testing::TestWithParam<int> {};

// The links come slowly down a pipe; once the program has its new file open the program is
// stopped, and only when that file is still unfinished (and, for a kill, still unnamed) does
// the signal come. A run that finished before it could be caught is tried again.
TEST_P(CliSignal, DuringOutputLeavesTheOldFileAndNothingElse) {
  const int signal = GetParam();
  std::string links;
  for (int i = 0; i < 1500000; ++i) links += "http://host.example/" + std::to_string(i) + "\n";
  constexpr int kAttempts = 5;
  int named = 0;  // stops that found the new file under a name of its own
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TempDir dir;
    const std::string folder = dir.File("out");
    std::filesystem::create_directory(folder);
    const std::string target = dir.Write("out/links.txt", "old\r\n");
    int input = -1;
    const pid_t child = StartProgram({"--kind", "http", "-o", target}, input);
    ASSERT_GT(child, 0);
    WriteAll(input, links);
    ::close(input);

    bool caught = false;
    int status = 0;
    for (;;) {
      const std::string open = NewFileIn(child, folder, target);
      if (!open.empty()) {
        ::kill(child, SIGSTOP);
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        const std::string still = NewFileIn(child, folder, target);
        const bool unnamed = still.ends_with(" (deleted)");
        named += !still.empty() && !unnamed;
        caught = WIFSTOPPED(status) && !still.empty() && (signal != SIGKILL || unnamed);
        if (caught) ::kill(child, signal);
        ::kill(child, SIGCONT);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        break;
      }
      if (::waitpid(child, &status, WNOHANG) == child) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!caught) continue;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadFileBytes(target), "old\r\n");
    EXPECT_EQ(EntriesOf(folder), std::set<std::string>{"links.txt"});
    return;
  }
  // Where the file system has unnamed files, a name exists only for the moment between the
  // complete file and its rename: stopping the program there every time means it had one while
  // it wrote.
  const TempDir probe;
  const int unnamed = ::open(probe.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) ::close(unnamed);
  if (unnamed >= 0 && named == kAttempts) FAIL() << "the new file had a name while it was written";
  GTEST_SKIP() << "the program wrote its file each time before it could be stopped";
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace linkrake
