/*
 * Tests WriteTempFile, which stores a page at a path and answers with a FileWriteResult whose ok
 * flag and reason text report the outcome. Each test gets a new folder from mkdtemp and reuses one
 * file path inside it, so a case first removes whatever the previous case left there. The cases
 * cover exact bytes with mode 0600, an earlier file at the path, things already placed at the path
 * that must stay untouched, folders that cannot hold the file, and a write the disk cuts short.
 */
#include "sources/TempFileWriter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace linkrake {
namespace {

namespace fs = std::filesystem;

class TempFileWriterTest : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in place, so the pattern string becomes the folder's real name. A
  // null result means there is no folder, and the ASSERT ends SetUp before path is set.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "linkrake-tempfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    path = (folder / "_tmp_page").string();
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner rights on the test folder are restored before it is removed. Errors are collected in
    // ignored, so clean-up never throws or fails a test of its own accord.
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  std::string path;
};

// Reads the file as raw bytes, so NULs and carriage returns come back unchanged. A missing file
// reads as the empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// lstat, not stat: a symbolic link reports its own type rather than its target's, and the
// planted-link cases compare exactly that.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
  return info.st_mode;
}

TEST_F(TempFileWriterTest, StoresThePageByteForByteForItsOwnerOnly) {
  // Pages that text or C-string handling would alter: bare and paired \r, embedded NULs (the
  // explicit length 6 keeps them), an empty page, and one of 300003 bytes.
  const std::vector<std::pair<const char*, std::string>> pages = {
      {"line feeds", "<a href=\"http://a/\">\nsecond\n"},
      {"carriage returns", "one\r\ntwo\r\n\rthree\r"},
      {"nul bytes", std::string("a\0b\0\0c", 6)},
      {"empty", ""},
      {"large", std::string(300'000, 'z') + "end"},
  };
  for (const auto& [name, page] : pages) {
    SCOPED_TRACE(name);
    const FileWriteResult result = WriteTempFile(path, page);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_TRUE(result.reason.empty());
    EXPECT_TRUE(ReadAll(path) == page) << "the file's bytes differ from the page";
    // 07777 keeps the permission bits and drops the file type; owner read and write must be the
    // only bits set.
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);
  }
}

TEST_F(TempFileWriterTest, AnEarlierFileIsEmptiedAndMadePrivate) {
  struct Case {
    const char* name;
    bool existing;
    mode_t mask;
  };
  // The leftover is 0666 and holds 10000 bytes, more than the new page, so a write that did not
  // truncate would leave trailing o's. Umask 0277 would strip owner write from a newly created
  // file, so the expected 0600 cannot come from the umask alone.
  const std::vector<Case> cases = {{"world-readable leftover", true, 022},
                                   {"new file under a narrow umask", false, 0277}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    if (c.existing) {
      WriteFile(path, std::string(10'000, 'o'));
      fs::permissions(path, fs::perms(0666));
    }
    // umask is process-wide, so it is restored right after the call and before any ASSERT can
    // leave the test early.
    const mode_t previous = ::umask(c.mask);
    const FileWriteResult result = WriteTempFile(path, "new page");
    ::umask(previous);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(ReadAll(path), "new page");
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);
  }
}

TEST_F(TempFileWriterTest, WhateverIsPlantedAtThePathIsLeftAlone) {
  // victim is what a link or second name leads to; missing is a name that must still not exist
  // after the call.
  const fs::path victim = folder / "victim";
  const fs::path missing = folder / "would-be-created";
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool needsRoot;
  };
  // Each plant leaves something other than a fresh regular file at path. The call must fail and
  // leave both that thing and whatever it leads to as they were.
  const std::vector<Case> cases = {
      {"link to a file", [&] { fs::create_symlink(victim, path); }, false},
      {"link to nowhere", [&] { fs::create_symlink(missing, path); }, false},
      {"link to a folder", [&] { fs::create_directory_symlink(folder, path); }, false},
      {"second name of a file", [&] { fs::create_hard_link(victim, path); }, false},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }, false},
      {"folder", [&] { fs::create_directory(path); }, false},
      {"another user's file",
       [&] {
         WriteFile(path, "theirs");
         fs::permissions(path, fs::perms(0666));
         ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) {
      continue;  // only root can give a file away
    }
    // remove_all because the previous case may have left a folder at path; on a link it removes
    // the link itself, not its target.
    fs::remove_all(path);
    WriteFile(victim, "the victim's own bytes");
    fs::permissions(victim, fs::perms(0644));
    c.plant();
    // The type and, for a regular file, the bytes of what was planted are recorded here to compare
    // after the call.
    const mode_t plantedType = ModeOf(path) & S_IFMT;
    const std::string plantedBytes = fs::is_regular_file(path) ? ReadAll(path) : "";

    const FileWriteResult result = WriteTempFile(path, "attacker's wish");
    EXPECT_FALSE(result.ok);
    // The reason must name the path that was refused.
    EXPECT_NE(result.reason.find(path), std::string::npos) << result.reason;
    EXPECT_EQ(ReadAll(victim), "the victim's own bytes");
    EXPECT_EQ(ModeOf(victim) & 07777, 0644u);
    // A link to nowhere must not have been followed to create its target.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ModeOf(path) & S_IFMT, plantedType);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(ReadAll(path), plantedBytes);
    }
  }
}

TEST_F(TempFileWriterTest, AFolderThatCannotTakeTheFileIsReported) {
  WriteFile(folder / "plain-file", "x");
  // Each target's folder is missing, is a plain file, or the path is empty; none can take the
  // file, and nothing may appear at the target.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"missing folder", (folder / "no-such-folder" / "_tmp_page").string()},
      {"file in place of a folder", (folder / "plain-file" / "_tmp_page").string()},
      {"no path", ""},
  };
  const fs::path locked = folder / "locked";
  fs::create_directory(locked);
  // Read and search but no write: the folder can be entered, but no name can be added to it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {  // root writes into any folder
    cases.emplace_back("folder without write permission", (locked / "_tmp_page").string());
  }
  for (const auto& [name, target] : cases) {
    SCOPED_TRACE(name);
    const FileWriteResult result = WriteTempFile(target, "page");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_FALSE(fs::exists(target));
  }
}

TEST_F(TempFileWriterTest, AWriteCutShortIsReported) {
  // A file size limit makes the disk refuse bytes past the first 4 KiB, like a full disk.
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Past the size limit the kernel sends SIGXFSZ, which ends the process by default; with it
  // ignored, the write fails with an error instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = previous;
  // Only the soft limit is lowered, so the old limits can be put back without privilege.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 65536 bytes is sixteen times the 4096-byte limit, so the write stops partway.
  const FileWriteResult result = WriteTempFile(path, std::string(65'536, 'w'));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result.ok);
  // The failure must be reported as a failed write, not as a failure to open.
  EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
}

}  // namespace
}  // namespace linkrake
