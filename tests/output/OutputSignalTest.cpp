// Both ways the writer holds new content until it is complete (an unnamed file, or a hidden name
// where the file system has no unnamed files): a failure or a signal that ends the program
// part-way leaves the old file as it was and nothing beside it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OutputTestSupport.h"
#include "output/OutputFile.h"
#include "output/UnfinishedSave.h"

namespace linkrake {
namespace {

using test::EntriesOf;
using test::ReadBytes;
using test::WriteBytes;

// Content put in place before each save; any save that fails or is ended by a signal must leave
// exactly these bytes in the target.
constexpr char kOld[] = "old content that must survive\r\n";
// The folder's only allowed entry after a save, so that a leftover temporary or hidden file fails
// the check.
const std::set<std::string> kOnlyTarget{"links.txt"};

// The open fails where the file system or kernel has no unnamed files, so IsOpen tells which way
// the writer can go in this folder.
bool UnnamedFilesIn(const std::string& folder) {
  const FileDescriptor probe(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  return probe.IsOpen();
}

// Label for SCOPED_TRACE, so that a failure names the kind that was run.
const char* KindName(NewFileKind kind) {
  return kind == NewFileKind::NamedOnly ? "named" : "unnamed";
}

TEST(OutputNewFile, EitherKindReplacesOrFailsCleanly) {
  // Large enough that a half write, 50000 bytes, would show as a partial file if it were ever
  // exposed.
  const std::string content(100000, 'x');
  for (const NewFileKind kind : {NewFileKind::UnnamedWherePossible, NewFileKind::NamedOnly}) {
    SCOPED_TRACE(KindName(kind));
    test::TempFolder folder;
    const std::string target = folder / "links.txt";

    // ReplaceFileContent returns an error code that is false on success; this first save creates
    // the target where nothing stood.
    ASSERT_FALSE(ReplaceFileContent(target, content, WriteAllBytes, kind));
    EXPECT_EQ(ReadBytes(target), content);
    ::chmod(target.c_str(), 0604);
    // Replaces a file whose mode was set to 0604 just before; the check after it expects the new
    // content to keep that mode.
    ASSERT_FALSE(ReplaceFileContent(target, kOld, WriteAllBytes, kind));
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(test::ModeOf(target), 0604);

    // Writes half the bytes and then reports a full disk, as a failure part-way through would.
    const auto failHalfway = [](int fd, std::string_view bytes) {
      WriteAllBytes(fd, bytes.substr(0, bytes.size() / 2));
      return std::make_error_code(std::errc::no_space_on_device);
    };
    // The writer's error comes back unchanged, the target still holds kOld and no temporary is
    // left beside it.
    EXPECT_EQ(ReplaceFileContent(target, content, failHalfway, kind),
              std::errc::no_space_on_device);
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(EntriesOf(folder.path()), kOnlyTarget);
  }
}

struct SignalCase {
  const char* label;
  NewFileKind kind;
  int signal;
  bool ignored = false;  // the program was started with the signal ignored (as by nohup)
};

// Lets gtest print the label instead of the struct's raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.label; }

class SignalDuringSave : public testing::TestWithParam<SignalCase> {};

// A child process saves with the tool's handlers in place and gets the signal half-way through
// the write.
TEST_P(SignalDuringSave, LeavesTheOldFileAndNothingElse) {
  const SignalCase& c = GetParam();
  test::TempFolder folder;
  const std::string target = folder / "links.txt";
  WriteBytes(target, kOld);
  // SIGKILL runs no handler, so only an unnamed file, which has no name to leave behind, keeps the
  // folder clean; without one the case is skipped.
  if (c.signal == SIGKILL && !UnnamedFilesIn(folder.path())) {
    GTEST_SKIP() << "no unnamed files on this file system: a kill leaves the hidden file";
  }
  // 1 MiB, written as two halves of 524288 bytes with the signal raised between them.
  const std::string content(1 << 20, 'n');

  // The signal ends this child process, not the test runner.
  const pid_t child = ::fork();
  if (child == 0) {
    // Resets dispositions inherited from the runner, so that only the case's own choice decides
    // what the signal does.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
    // Set before the handlers are installed; in this case the test expects the raise to do nothing
    // and the save to complete.
    if (c.ignored) ::signal(c.signal, SIG_IGN);
    RemoveUnfinishedSaveOnEndingSignals();
    const auto interrupted = [&](int fd, std::string_view bytes) {
      std::error_code error = WriteAllBytes(fd, bytes.substr(0, bytes.size() / 2));
      ::raise(c.signal);
      // Reached only if the signal did not end the process; the second half is written only when
      // the first succeeded.
      if (!error) error = WriteAllBytes(fd, bytes.substr(bytes.size() / 2));
      return error;
    };
    ::_exit(ReplaceFileContent(target, content, interrupted, c.kind) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  // Holds in every case: neither an ended nor a completed save leaves anything but the target.
  EXPECT_EQ(EntriesOf(folder.path()), kOnlyTarget);
  if (c.ignored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes(target), content);
  } else {
    // The child must end by the very signal it raised, not by exiting, and the target keeps kOld.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(ReadBytes(target), kOld);
  }
}

constexpr NewFileKind kUnnamed = NewFileKind::UnnamedWherePossible;
constexpr NewFileKind kNamed = NewFileKind::NamedOnly;

// Ten cases; SIGKILL appears only with unnamed files, and only the named SIGHUP case starts with
// the signal ignored.
INSTANTIATE_TEST_SUITE_P(Output, SignalDuringSave,
                         testing::Values(SignalCase{"UnnamedInt", kUnnamed, SIGINT},
                                         SignalCase{"UnnamedTerm", kUnnamed, SIGTERM},
                                         SignalCase{"UnnamedHup", kUnnamed, SIGHUP},
                                         SignalCase{"UnnamedPipe", kUnnamed, SIGPIPE},
                                         SignalCase{"UnnamedKill", kUnnamed, SIGKILL},
                                         SignalCase{"NamedInt", kNamed, SIGINT},
                                         SignalCase{"NamedTerm", kNamed, SIGTERM},
                                         SignalCase{"NamedHup", kNamed, SIGHUP},
                                         SignalCase{"NamedPipe", kNamed, SIGPIPE},
                                         SignalCase{"NamedHupIgnored", kNamed, SIGHUP, true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace linkrake
