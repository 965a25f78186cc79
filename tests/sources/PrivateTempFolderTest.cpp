// Each window's private folder for its temporary file: made for its owner only, and gone when
// the window goes, when the program exits and when it is ended by a signal.
#include "sources/PrivateTempFolder.h"
#include "output/UnfinishedSave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace linkrake {
namespace {

namespace fs = std::filesystem;

// The folder itself: the one that holds its file.
std::string FolderOf(const PrivateTempFolder& folder) {
  return fs::path(folder.FilePath()).parent_path().string();
}

TEST(PrivateTempFolderTest, EachIsNewAndOwnerOnlyAndGoesWithItsFile) {
  const testing::TempDir parent;
  auto first = PrivateTempFolder::Make(parent.Path().string(), "_tmp_morvane");
  auto second = PrivateTempFolder::Make(parent.Path().string(), "_tmp_morvane");
  ASSERT_TRUE(first && second);
  EXPECT_NE(FolderOf(*first), FolderOf(*second));
  EXPECT_EQ(fs::path(FolderOf(*first)).parent_path(), parent.Path());
  EXPECT_TRUE(fs::path(FolderOf(*first)).filename().string().starts_with("linkrake-"));
  EXPECT_EQ(fs::path(first->FilePath()).filename(), "_tmp_morvane");
  EXPECT_EQ(fs::status(FolderOf(*first)).permissions() & fs::perms::all, fs::perms::owner_all);

  std::ofstream(first->FilePath()) << "a page";
  const std::string folder = FolderOf(*first);
  first.reset();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(FolderOf(*second)));

  EXPECT_EQ(PrivateTempFolder::Make(parent.File("missing"), "_tmp_morvane"), nullptr);
  EXPECT_EQ(PrivateTempFolder::Make(parent.Path().string(), "a/b"), nullptr);
}

// In a child process: makes a folder, writes its file, then ends the way given without
// destroying it. Returns the child's wait status and the folder it made.
std::pair<int, std::string> EndChild(const std::string& parent, void (*end)()) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {-1, {}};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    auto* folder = PrivateTempFolder::Make(parent, "_tmp_morvane").release();
    if (!folder) ::_exit(3);
    std::ofstream(folder->FilePath()) << "a page";
    const std::string path = FolderOf(*folder) + "\n";
    if (::write(pipeEnds[1], path.data(), path.size()) < 0) ::_exit(4);
    ::close(pipeEnds[1]);
    end();
    ::_exit(5);
  }
  ::close(pipeEnds[1]);
  std::string path;
  char c;
  while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {status, path};
}

TEST(PrivateTempFolderTest, IsRemovedWhenTheProgramExitsOrIsEndedBySignal) {
  const testing::TempDir parent;
  {
    const auto [status, folder] = EndChild(parent.Path().string(), [] { std::exit(0); });
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(folder));
  }
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    // A signal the test runs with ignored (SIGINT behind a shell without job control,
    // SIGHUP under nohup) ends nothing, and the clean-up leaves it so.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    static int raised;
    raised = signal;
    const auto [status, folder] = EndChild(parent.Path().string(), [] { ::raise(raised); });
    ASSERT_FALSE(folder.empty());
    // The program still ends by the signal, as it would have without the clean-up.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(fs::exists(folder));
  }
}

// The window has both: its temporary folder and, for a moment while saving, a hidden file
// beside the target. One signal removes both and still ends the program.
TEST(PrivateTempFolderTest, ASignalAlsoRemovesAnUnfinishedSave) {
  const testing::TempDir parent;
  static std::string unfinished;
  unfinished = parent.File(".links.txt.unfinished");
  const auto [status, folder] = EndChild(parent.Path().string(), [] {
    std::ofstream(unfinished) << "half a list";
    RecordUnfinishedSave(unfinished);
    RemoveUnfinishedSaveOnEndingSignals();
    ::raise(SIGTERM);
  });
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(unfinished));
}

}  // namespace
}  // namespace linkrake
