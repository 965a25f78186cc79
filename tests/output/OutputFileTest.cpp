// Saving into real files: failures leave the old file as it was, replacements keep
// what the old file had besides its content.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "OutputTestSupport.h"
#include "output/SaveResults.h"
#include "support/PlantedLinks.h"

namespace linkrake {
namespace {

using test::DialogExtension;
using test::EntriesOf;
using test::ReadBytes;
using test::TinyList;
using test::WriteBytes;

// The second text holds %41. kTwoPlain keeps it as typed, so the save writes each text as given,
// without decoding it.
const TinyList kTwo{{"http://a.example/", "http://b.example/%41"}};
// What format 1 writes for kTwo: each text unchanged and followed by CR LF, 41 bytes in all (19
// and 22).
constexpr char kTwoPlain[] = "http://a.example/\r\nhttp://b.example/%41\r\n";
// Written before a save and read back afterwards, to show that a refused or failed save left the
// old file untouched.
constexpr char kOld[] = "old content that must survive\r\n";

// The message SaveLinks gives on failure: a fixed first line, then the tried path in parentheses
// on the next line.
std::string Failure(const std::string& path) {
  return "Unable to save contents to selected output file.\n(" + path + ")";
}

// lstat looks at the link itself rather than the file it names. A missing path gives false.
bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Writes half of the bytes, then fails as a full disk would.
std::error_code FailHalfway(int fd, std::string_view bytes) {
  // Given to SaveLinks as its last argument, it is called with the descriptor and the bytes. For
  // kTwoPlain's 41 bytes, 20 reach the file before ENOSPC is returned, so a failure must be undone
  // after bytes were written.
  WriteAllBytes(fd, bytes.substr(0, bytes.size() / 2));
  return std::make_error_code(std::errc::no_space_on_device);
}

// One target the save cannot write. prepare shapes the folder before the save, name is typed
// without an extension, and tried adds the .txt the message must show.
struct UnwritableCase {
  const char* label;
  std::function<void(const test::TempFolder&)> prepare;
  std::string name;   // as typed, below the test folder
  std::string tried;  // the path the message must name, as it shows it
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.label; }

class UnwritableTarget : public testing::TestWithParam<UnwritableCase> {};

// The listing is taken after prepare and compared after the save, so a failed save may leave no
// temporary or partial entry anywhere in the folder.
TEST_P(UnwritableTarget, ReportsTriedPathAndChangesNothing) {
  const UnwritableCase& c = GetParam();
  test::TempFolder folder;
  c.prepare(folder);
  const auto before = EntriesOf(folder.path());

  const std::string chosen = folder / c.name;
  const SaveOutcome outcome = SaveLinks(kTwo, chosen, DialogExtension(chosen), 1, "");

  EXPECT_FALSE(outcome.Saved());
  // The expected path carries .txt, so the extension is added to the typed name before the failure
  // is reported.
  EXPECT_EQ(outcome.message, Failure(folder / c.tried));
  EXPECT_EQ(EntriesOf(folder.path()), before);
}

// Four ways to fail before any byte is written: a missing parent folder, a plain file where the
// parent should be, a folder already at the target, and a name with a NUL byte, which the message
// shows as \x00.
INSTANTIATE_TEST_SUITE_P(
    Output, UnwritableTarget,
    testing::Values(UnwritableCase{"MissingFolder", [](const test::TempFolder&) {}, "missing/links",
                                   "missing/links.txt"},
                    UnwritableCase{"FileWhereFolderShouldBe",
                                   [](const test::TempFolder& f) { WriteBytes(f / "file", kOld); },
                                   "file/links", "file/links.txt"},
                    UnwritableCase{"FolderAtTarget",
                                   [](const test::TempFolder& f) {
                                     std::filesystem::create_directory(f / "links.txt");
                                   },
                                   "links", "links.txt"},
                    UnwritableCase{"NulInName", [](const test::TempFolder&) {},
                                   std::string("a\0b", 3), "a\\x00b.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs `save` in a child process as an unprivileged user when the test runs as root,
// for whom permission bits bind nothing. Gives what `save` returned, or nothing when
// privileges could not be dropped.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& save) {
  // The child's result comes back through the pipe.
  int channel[2];
  if (::pipe(channel) != 0) {
    return std::nullopt;
  }
  // Only the child runs save. The parent goes on to read the pipe and wait.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // 65534, named nobody here, is the user save runs as when the test is root. Groups are dropped
    // before the gid, and the gid before the uid, because after setuid the process could no longer
    // change them. Any failure exits with 2.
    const uid_t nobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
      ::_exit(2);
    }
    // Files that save makes are made by the child's user. Its text result reaches the parent only
    // through the pipe.
    const std::string result = save();
    WriteAllBytes(channel[1], result);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[512];
  // Reads until end of file, which comes only after the child exits, because the parent closed its
  // own write end above. If the parent kept that end open, this loop would never end.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit code 2, or any end other than a normal exit, gives nullopt. ReadOnlyTarget and the first
  // save in OutputInPlace then skip.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return result;
}

// fileMode is used only when fileExists is true. folderMode is applied to the folder after any
// file in it is written.
struct ReadOnlyCase {
  const char* label;
  mode_t folderMode;
  bool fileExists;
  mode_t fileMode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.label; }

class ReadOnlyTarget : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyTarget, IsReportedAndLeftAsItWas) {
  const ReadOnlyCase& c = GetParam();
  test::TempFolder folder;
  const std::string box = folder / "box";
  std::filesystem::create_directory(box);
  const std::string target = box + "/links.txt";
  // The folder's mode is set last, so a 0555 folder does not stop the test itself from writing the
  // old file.
  if (c.fileExists) {
    WriteBytes(target, kOld);
    ::chmod(target.c_str(), c.fileMode);
  }
  ::chmod(box.c_str(), c.folderMode);
  // The listing is taken after the modes are set, so the comparison below sees only what the save
  // changed.
  const auto before = EntriesOf(box);

  // A typed name without an extension and an empty extension give links.txt, the path
  // Failure(target) names.
  const auto message =
      RunUnprivileged([&] { return SaveLinks(kTwo, box + "/links", "", 1, "").message; });
  if (!message) {
    GTEST_SKIP() << "cannot drop privileges to check permission bits";
  }

  EXPECT_EQ(*message, Failure(target));
  EXPECT_EQ(EntriesOf(box), before);
  if (c.fileExists) {
    EXPECT_EQ(ReadBytes(target), kOld);
    // A refused save must leave the old file's permission bits as well as its content.
    EXPECT_EQ(test::ModeOf(target), c.fileMode);
  }
}

// A read-only folder refuses a new file, and a 0444 file is refused even in an open folder.
// Compare OutputInPlace, where the file's own bits allow writing.
INSTANTIATE_TEST_SUITE_P(Output, ReadOnlyTarget,
                         testing::Values(ReadOnlyCase{"NewFileInReadOnlyFolder", 0555, false, 0},
                                         ReadOnlyCase{"ReadOnlyFileInOpenFolder", 0777, true,
                                                      0444}),
                         [](const auto& info) { return std::string(info.param.label); });

// The folder refuses a new file in the file's place, but the file itself may be written: it is,
// in place, as a shell's > writes it, and stays the same file with its owner and permission
// bits. A write failing there is reported and leaves nothing beside it.
TEST(OutputInPlace, AWritableFileWhoseFolderRefusesTheNewOneIsWrittenInPlace) {
  // Both file modes let others write the file, so the user save runs as can write it even without
  // owning it.
  const struct {
    const char* label;
    mode_t folderMode;
    mode_t fileMode;
  } cases[] = {
      // No new file can be made there.
      {"a folder the user may not write", 0555, 0646},
      // Root's file, as in /tmp: the new file can be made but not put in its place.
      {"someone else's file in a sticky folder", 01777, 0666},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempFolder folder;
    const std::string box = folder / "box";
    std::filesystem::create_directory(box);
    const std::string target = box + "/links.txt";
    WriteBytes(target, kOld);
    ::chmod(target.c_str(), c.fileMode);
    ::chmod(box.c_str(), c.folderMode);
    // Inode and owner are kept from before the save, to prove that the file was written where it
    // stood.
    struct stat before {};
    ::stat(target.c_str(), &before);

    const auto saved =
        RunUnprivileged([&] { return SaveLinks(kTwo, box + "/links", "", 1, "").message; });
    if (!saved) {
      GTEST_SKIP() << "cannot drop privileges to check permission bits";
    }
    EXPECT_EQ(*saved, "");
    EXPECT_EQ(ReadBytes(target), kTwoPlain);
    struct stat after {};
    ::stat(target.c_str(), &after);
    // The same inode shows the bytes went into the old file rather than into a new one put in its
    // place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(test::ModeOf(target), c.fileMode);
    // Only links.txt remains, so no temporary file was left in the folder.
    EXPECT_EQ(EntriesOf(box), std::set<std::string>{"links.txt"});

    // Format 3 with FailHalfway. Writing in place cannot keep the old content, so only the message
    // and the listing are checked here, not the file's bytes. The first run already dropped
    // privileges, hence ASSERT_TRUE.
    const auto failed = RunUnprivileged(
        [&] { return SaveLinks(kTwo, box + "/links", "", 3, "", FailHalfway).message; });
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, Failure(target));
    EXPECT_EQ(EntriesOf(box), std::set<std::string>{"links.txt"});
  }
}

TEST(OutputFailedWrite, KeepsOldFileAndLeavesNothingBehind) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over an existing file" : "as a new file");
    test::TempFolder folder;
    const std::string target = folder / "links.txt";
    if (existed) {
      WriteBytes(target, kOld);
    }
    const auto before = EntriesOf(folder.path());

    // FailHalfway writes 20 of the 41 bytes and then fails. The listing and the old content must
    // match afterwards, so those bytes never land in links.txt.
    const SaveOutcome outcome = SaveLinks(kTwo, folder / "links", "", 1, "", FailHalfway);

    EXPECT_EQ(outcome.error, std::errc::no_space_on_device);
    EXPECT_EQ(outcome.message, Failure(target));
    EXPECT_EQ(EntriesOf(folder.path()), before);
    if (existed) {
      EXPECT_EQ(ReadBytes(target), kOld);
    }
  }
}

// Four saves: format 2 with a base, format 1, a typed .html name with extension html, and one
// short text in format 4. links.txt ends up holding only x and CR LF, so nothing of the longer
// earlier content is left past its end. links.html holds plain text, because the format number
// picks the content, not the extension.
TEST(OutputReplace, SavingAgainReplacesWholeFile) {
  test::TempFolder folder;
  const std::string chosen = folder / "links";
  ASSERT_TRUE(SaveLinks(kTwo, chosen, "", 2, "http://base/").Saved());
  ASSERT_TRUE(SaveLinks(kTwo, chosen, "", 1, "").Saved());
  ASSERT_TRUE(SaveLinks(kTwo, chosen + ".html", "html", 1, "").Saved());
  ASSERT_TRUE(SaveLinks(TinyList{{"x"}}, chosen, "", 4, "").Saved());

  EXPECT_EQ(ReadBytes(folder / "links.txt"), "x\r\n");
  EXPECT_EQ(ReadBytes(folder / "links.html"), kTwoPlain);
  EXPECT_EQ(EntriesOf(folder.path()), (std::set<std::string>{"links.html", "links.txt"}));
}

TEST(OutputReplace, KeepsPermissionBitsOfExistingFile) {
  // The modes include an execute bit and a group bit, each of which must be copied onto the
  // replacement.
  for (const mode_t mode : {0600, 0640, 0755}) {
    test::TempFolder folder;
    const std::string target = folder / "links.txt";
    WriteBytes(target, kOld);
    ::chmod(target.c_str(), mode);

    ASSERT_TRUE(SaveLinks(kTwo, target, "txt", 1, "").Saved());

    EXPECT_EQ(test::ModeOf(target), mode);
    EXPECT_EQ(ReadBytes(target), kTwoPlain);
  }
}

TEST(OutputReplace, NewFileFollowsUmask) {
  for (const mode_t mask : {022, 027, 077}) {
    test::TempFolder folder;
    // The umask is set only around the save and restored at once, so the other tests keep theirs.
    const mode_t previous = ::umask(mask);
    const SaveOutcome outcome = SaveLinks(kTwo, folder / "links", "", 1, "");
    ::umask(previous);

    ASSERT_TRUE(outcome.Saved());
    // The new file gets 0666 with the mask's bits removed. For example, 027 gives 0640.
    EXPECT_EQ(test::ModeOf(folder / "links.txt"), 0666 & ~mask) << std::oct << mask;
  }
}

// realFileExists false makes the link dangling, and the save must then create the file it names.
struct LinkCase {
  const char* label;
  // Makes links.txt in folder "out" a link (maybe through others) and names the real file.
  std::function<std::string(const test::TempFolder&)> prepare;
  bool realFileExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

class LinkedTarget : public testing::TestWithParam<LinkCase> {};

// The link's text is read beforehand, so the link must be left both a link and pointing at the
// same place. realBefore gains the real file's name, so the dangling case may create exactly that
// one entry.
TEST_P(LinkedTarget, IsWrittenThroughAndStaysALink) {
  const LinkCase& c = GetParam();
  test::TempFolder folder;
  std::filesystem::create_directory(folder / "out");
  std::filesystem::create_directory(folder / "data");
  const std::string link = folder / "out/links.txt";
  const std::string real = c.prepare(folder);
  if (c.realFileExists) {
    WriteBytes(real, kOld);
  }
  const std::string linkText = std::filesystem::read_symlink(link).string();
  const auto outBefore = EntriesOf(folder / "out");
  const auto realFolder = std::filesystem::path(real).parent_path().string();
  auto realBefore = EntriesOf(realFolder);
  realBefore.insert(std::filesystem::path(real).filename().string());

  const SaveOutcome outcome = SaveLinks(kTwo, folder / "out/links", "", 1, "");

  ASSERT_TRUE(outcome.Saved()) << outcome.error.message();
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), linkText);
  EXPECT_EQ(ReadBytes(real), kTwoPlain);
  EXPECT_EQ(EntriesOf(folder / "out"), outBefore);
  EXPECT_EQ(EntriesOf(realFolder), realBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Output, LinkedTarget,
    testing::Values(LinkCase{"RelativeInSameFolder",
                             [](const test::TempFolder& f) {
                               std::filesystem::create_symlink("real.txt", f / "out/links.txt");
                               return f / "out/real.txt";
                             },
                             true},
                    LinkCase{"RelativeIntoOtherFolder",
                             [](const test::TempFolder& f) {
                               // The relative target resolves against out, where the link lives,
                               // giving data/real.txt.
                               std::filesystem::create_symlink("../data/real.txt",
                                                               f / "out/links.txt");
                               return f / "data/real.txt";
                             },
                             true},
                    LinkCase{"ChainOfTwo",
                             [](const test::TempFolder& f) {
                               // The first hop is absolute and the second relative, so real.txt
                               // resolves against data, where hop lives, not against out.
                               std::filesystem::create_symlink(f / "data/hop", f / "out/links.txt");
                               std::filesystem::create_symlink("real.txt", f / "data/hop");
                               return f / "data/real.txt";
                             },
                             true},
                    LinkCase{"DanglingCreatesTarget",
                             [](const test::TempFolder& f) {
                               std::filesystem::create_symlink("../data/new.txt",
                                                               f / "out/links.txt");
                               return f / "data/new.txt";
                             },
                             false}),
    [](const auto& info) { return std::string(info.param.label); });

// Appended to the usual failure message when a link is refused under the shared-folder rule.
const std::string kPlantedLinkReason =
    "\nThe file is a symbolic link owned by another user in a shared folder.";

// The saver is root, whom no permission bit stops: only the rule for shared folders keeps a
// link another user planted from aiming the save at a file of the saver's.
TEST(OutputPlantedLink, IsFollowedOnlyWhenItsOwnerIsTheSaverOrTheFolders) {
  // Whether the link is followed or not, it stays a link and shared holds only links.txt. A
  // refused save neither creates real.txt nor changes it.
  for (const test::PlantedLink& c : test::PlantedLinkCases()) {
    SCOPED_TRACE(c.label);
    test::TempFolder folder;
    const std::string shared = folder / "shared";
    const std::string real = folder / "real.txt";
    if (c.targetExists) WriteBytes(real, kOld);
    const std::string link = shared + "/links.txt";
    if (!test::MakeSharedFolder(shared, c.folderOwner) ||
        !test::PlantLink(real, link, c.linkOwner)) {
      GTEST_SKIP() << "giving files to another user takes root";
    }

    const SaveOutcome outcome = SaveLinks(kTwo, shared + "/links", "", 1, "");

    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(EntriesOf(shared), std::set<std::string>{"links.txt"});
    if (c.followed) {
      EXPECT_TRUE(outcome.Saved()) << outcome.error.message();
      EXPECT_EQ(ReadBytes(real), kTwoPlain);
    } else {
      EXPECT_EQ(outcome.message, Failure(link) + kPlantedLinkReason);
      EXPECT_EQ(std::filesystem::exists(real), c.targetExists);
      if (c.targetExists) {
        EXPECT_EQ(ReadBytes(real), kOld);
      }
    }
  }
}

// Every link on the way is held to the rule, also one reached through the saver's own link, and
// only in a folder that is both sticky and writable by all, as the kernel has it.
TEST(OutputPlantedLink, EveryLinkOnTheWayIsCheckedInSharedFoldersOnly) {
  // Only the first mode, sticky and writable by others, makes hop's folder shared. A folder
  // without the sticky bit, or one writable only by its group, lets the link be followed.
  const struct {
    const char* label;
    mode_t hopFolderMode;
    bool followed;
  } cases[] = {
      {"sticky and writable by all", 01777, false},
      {"writable by all, not sticky", 0777, true},
      {"sticky, writable by its group only", 01775, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempFolder folder;
    const std::string hops = folder / "hops";
    const std::string real = folder / "real.txt";
    WriteBytes(real, kOld);
    // The saver's link in the test folder points at hop inside hops, so the rule must be applied
    // past the first link on the way.
    if (!test::MakeSharedFolder(hops) || ::chmod(hops.c_str(), c.hopFolderMode) != 0 ||
        !test::PlantLink(real, hops + "/hop") ||
        !test::PlantLink(hops + "/hop", folder / "links.txt", 0)) {
      GTEST_SKIP() << "giving files to another user takes root";
    }

    const SaveOutcome outcome = SaveLinks(kTwo, folder / "links.txt", "txt", 1, "");

    EXPECT_EQ(outcome.Saved(), c.followed) << outcome.message;
    // A refused save leaves real.txt with its old content, and neither link is replaced.
    EXPECT_EQ(ReadBytes(real), c.followed ? kTwoPlain : kOld);
    EXPECT_TRUE(IsLink(folder / "links.txt"));
    EXPECT_TRUE(IsLink(hops + "/hop"));
  }
}

// With no reader, the save fails at once instead of waiting. With a reader, format 3 goes into the
// FIFO itself, each line prefixed with URL:, and the FIFO stays in place.
TEST(OutputPipe, IsWrittenInPlaceWhenReadAndFailsAtOnceWhenNot) {
  test::TempFolder folder;
  const std::string pipe = folder / "links.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

  const SaveOutcome unread = SaveLinks(kTwo, folder / "links", "", 1, "");
  EXPECT_EQ(unread.message, Failure(pipe));

  // O_NONBLOCK lets this open return without a writer, so the save that follows finds a reader
  // waiting.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const SaveOutcome read = SaveLinks(kTwo, folder / "links", "", 3, "");
  // The 51 bytes format 3 writes for kTwo (24 and 27) fit both this buffer and the pipe, so the
  // save finishes before anything is read.
  char buffer[256] = {};
  const ssize_t got = ::read(reader, buffer, sizeof buffer);
  ::close(reader);

  ASSERT_TRUE(read.Saved()) << read.error.message();
  // A failed or empty read gives an empty string, which then fails the comparison.
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
            "URL: http://a.example/\r\nURL: http://b.example/%41\r\n");
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(EntriesOf(folder.path()), std::set<std::string>{"links.txt"});
}

}  // namespace
}  // namespace linkrake
