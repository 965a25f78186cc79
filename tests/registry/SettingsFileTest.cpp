// The store's file on disk: Qt's standard format, private, shared safely between processes, kept
// when a write fails, and never lost when it cannot be parsed or read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempSettings.h"
#include "registry/SettingsStore.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using test::RunAsUser;
using test::RunInChild;
using test::StartChild;
using test::TempSettings;
using test::WaitChild;
using test::WaitForFile;

// Set-aside copies of an unusable settings file get names starting with this prefix. CorruptCopies
// counts them by this prefix alone.
constexpr char kCorruptPrefix[] = "Linkrake.conf.corrupt-";

std::vector<std::string> CorruptCopies(const TempSettings& temp) {
  std::vector<std::string> names;
  for (const std::string& name : temp.FolderEntries()) {
    if (name.starts_with(kCorruptPrefix)) {
      names.push_back(name);
    }
  }
  return names;
}

// Puts a folder's or file's permissions back when the test ends, failed or not.
class PermissionsGuard {
 public:
  // saved_ reads the status of path_, which is initialised first because it is declared first.
  // Swapping the two field declarations would read from an empty path. The old permissions are
  // saved before the new ones are applied.
  PermissionsGuard(fs::path path, fs::perms perms)
      : path_(std::move(path)), saved_(fs::status(path_).permissions()) {
    fs::permissions(path_, perms);
  }
  // The permissions are restored however the scope ends, including an early return from a
  // RunAsUser lambda. Copying is deleted so the restore happens exactly once.
  ~PermissionsGuard() { fs::permissions(path_, saved_); }
  PermissionsGuard(const PermissionsGuard&) = delete;
  PermissionsGuard& operator=(const PermissionsGuard&) = delete;

 private:
  fs::path path_;
  fs::perms saved_;
};

// The file is read back with QSettings. Key paths are lower-cased and their backslashes become
// slashes. The default value is stored as "Default", and a key with no values is marked "Key". The
// "SOFTWARE" and "Software" spellings merge into one key.
TEST(SettingsFileTest, TheFileHoldsTheKeysInQtsStandardFormat) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 1", "",
                                      "http://a.example/"));
  ASSERT_TRUE(temp.Store().WriteValue(
      "Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Recent File List", "File1", "/pages/a.html"));
  ASSERT_TRUE(temp.Store().CreateKey("Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Settings"));

  // One spelling of each key; the default value and an empty key's mark under fixed names.
  QSettings settings(QString::fromStdString(temp.File().string()), QSettings::IniFormat);
  EXPECT_EQ(settings.allKeys(),
            (QStringList{"software/morvane/linkrake/2.2/linkrake/recent file list/file1",
                         "software/morvane/linkrake/2.2/linkrake/settings/Key",
                         "software/morvane/linkrake/2.2/recent urls/url 1/Default"}));
  EXPECT_EQ(settings.value("software/morvane/linkrake/2.2/recent urls/url 1/Default"),
            "http://a.example/");
  EXPECT_EQ(settings.status(), QSettings::NoError);
}

TEST(SettingsFileTest, AChangeOfTheSameSizeByAnotherProgramIsSeen) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "first"));
  ASSERT_EQ(temp.Store().ReadValue("A", ""), "first");
  const auto size = fs::file_size(temp.File());
  ASSERT_EQ(RunInChild([&] { return temp.Store().WriteValue("A", "", "other") ? 0 : 1; }), 0);
  ASSERT_EQ(fs::file_size(temp.File()), size);

  EXPECT_EQ(temp.Store().ReadValue("A", ""), "other");
}

// Masking with perms::all drops the file-type bits, leaving exactly owner read and write (0600).
TEST(SettingsFileTest, ANewStoreFileIsReadableByItsOwnerOnly) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "private"));
  const fs::perms perms = fs::status(temp.File()).permissions();
  EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The write goes through a copy of store. The original object then reads the value from the
// folders that the copy created.
TEST(SettingsFileTest, TheFirstWriteMakesTheMissingFolders) {
  TempSettings temp;
  const SettingsStore store(temp.Folder() / "config" / "Morvane");
  ASSERT_TRUE(SettingsStore(store).WriteValue("A", "", "x"));
  EXPECT_TRUE(fs::is_regular_file(temp.Folder() / "config" / "Morvane" / kSettingsFileName));
  EXPECT_EQ(store.ReadValue("A", ""), "x");
}

// KeyExists and DeleteTree on a missing key create no file. Next, the modification time is moved
// back one hour. Rewriting the same value under the lower-case "a", and creating the key that
// already exists, must leave that time unchanged.
TEST(SettingsFileTest, NothingIsWrittenForReadsOrForChangesThatChangeNothing) {
  TempSettings temp;
  EXPECT_FALSE(temp.Store().KeyExists("A"));
  EXPECT_TRUE(temp.Store().DeleteTree("A"));
  EXPECT_FALSE(fs::exists(temp.File()));

  ASSERT_TRUE(temp.Store().WriteValue("A", "", "x"));
  const auto written = fs::last_write_time(temp.File());
  const fs::file_time_type old = written - std::chrono::hours(1);
  fs::last_write_time(temp.File(), old);
  EXPECT_TRUE(temp.Store().WriteValue("a", "", "x"));
  EXPECT_TRUE(temp.Store().CreateKey("A"));
  EXPECT_EQ(fs::last_write_time(temp.File()), old);
}

// Inside the child, SIGXFSZ is ignored, so exceeding the size limit makes the write fail with an
// error instead of killing the child. Only the soft limit is lowered, which lets the child raise
// it back to the saved value for the later write. Return code 2 means setrlimit failed.
TEST(SettingsFileTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  // The child may write no file larger than the store is now; each of these values makes it
  // larger, a little (the write runs short at its very end) or by far.
  for (const std::size_t valueSize :
       {std::size_t{40}, std::size_t{20000}, std::size_t{1024 * 1024}}) {
    SCOPED_TRACE(valueSize);
    TempSettings temp;
    ASSERT_TRUE(temp.Store().WriteValue("Kept", "", "the old contents"));
    // The padding makes the file about 2 KB, and that size becomes the child's write limit.
    ASSERT_TRUE(temp.Store().WriteValue("Kept\\Padding", "", std::string(2000, 'p')));
    const std::string before = temp.FileBytes();

    const int result = RunInChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlim_t unlimited = limit.rlim_cur;
      limit.rlim_cur = before.size();
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 2;
      }
      if (temp.Store().WriteValue("Big", "", std::string(valueSize, 'x'))) {
        return 1;
      }
      // This is checked inside the child, while the limit is still in force. Both the file and the
      // key set must match the state from before the failed write.
      if (temp.FileBytes() != before || temp.Store().KeyExists("Big")) {
        return 3;
      }
      // The failed change must not come back with the next one.
      limit.rlim_cur = unlimited;
      return setrlimit(RLIMIT_FSIZE, &limit) == 0 && temp.Store().WriteValue("Later", "", "x") ? 0
                                                                                               : 4;
    });
    ASSERT_EQ(result, 0)
        << "1: the big value was stored, 3: the file changed, 4: the later write failed";

    // Only the settings file remains afterwards, so the failed write left no temporary or
    // set-aside file behind.
    EXPECT_EQ(temp.FolderEntries(), std::vector<std::string>{kSettingsFileName});
    EXPECT_EQ(temp.Store().ReadValue("Kept", ""), "the old contents");
    EXPECT_EQ(temp.Store().ReadValue("Later", ""), "x");
    EXPECT_FALSE(temp.Store().KeyExists("Big"));
  }
}

// Two children each write 40 values under their own key. Writing the go file releases both at the
// same moment. All 80 values must survive, and no set-aside copy may exist, since an unparseable
// file would have been moved aside.
TEST(SettingsFileTest, TwoProcessesWritingAtOnceBothKeepTheirChanges) {
  TempSettings temp;
  constexpr int kWrites = 40;
  const fs::path go = temp.Folder() / "go";
  auto writer = [&](const std::string& who) {
    return [&, who] {
      if (!WaitForFile(go)) {
        return 2;
      }
      SettingsStore store(temp.Folder());
      for (int i = 0; i < kWrites; ++i) {
        if (!store.WriteValue(std::string("Shared\\").append(who),
                              std::string("v").append(std::to_string(i)), std::to_string(i))) {
          return 1;
        }
      }
      return 0;
    };
  };
  const int first = StartChild(writer("First"));
  const int second = StartChild(writer("Second"));
  std::ofstream(go) << "go";
  EXPECT_EQ(WaitChild(first), 0);
  EXPECT_EQ(WaitChild(second), 0);

  for (const char* who : {"First", "Second"}) {
    SCOPED_TRACE(who);
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(temp.Store().ReadValue(std::string("Shared\\") + who,
                                       std::string("v").append(std::to_string(i))),
                std::to_string(i));
    }
  }
  EXPECT_TRUE(CorruptCopies(temp).empty());
}

// For each of the two lock files, a child takes the lock and exits without releasing it. The
// parent's write must still succeed in under 3 s, so a lock left by a dead process cannot block
// the store.
TEST(SettingsFileTest, TheLocksOfAnInstanceThatDiedDoNotBlockTheStore) {
  TempSettings temp;
  // The store's own lock, and the one QSettings holds while it writes.
  for (const fs::path& held : {temp.Store().LockFile(), fs::path(temp.File().string() + ".lock")}) {
    SCOPED_TRACE(held);
    const int child = RunInChild([&] {
      // Leaves the lock file behind, as a crash would.
      auto* lock = new QLockFile(QString::fromStdString(held.string()));
      return lock->tryLock(0) ? 0 : 1;
    });
    ASSERT_EQ(child, 0);
    ASSERT_TRUE(fs::exists(held));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(temp.Store().WriteValue("A", "", held.string()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(temp.Store().ReadValue("A", ""), held.string());
  }
}

// This time the lock is held by a live process (this one). A store built with a 100 ms wait gives
// up: the write returns false within 2 s and the file bytes stay the same.
TEST(SettingsFileTest, AChangeWaitsForALockHeldElsewhereOnlyTheLockWait) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "old"));
  const std::string before = temp.FileBytes();
  for (const fs::path& held : {temp.Store().LockFile(), fs::path(temp.File().string() + ".lock")}) {
    SCOPED_TRACE(held);
    QLockFile lock(QString::fromStdString(held.string()));
    ASSERT_TRUE(lock.tryLock(0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        SettingsStore(temp.Folder(), std::chrono::milliseconds(100)).WriteValue("A", "", "new"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(temp.FileBytes(), before);
  }
}

struct CorruptCase {
  const char* label;
  std::string bytes;
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.label; }

class CorruptSettingsTest : public ::testing::TestWithParam<CorruptCase> {};

// The first access finds bytes it cannot parse. The file is renamed to a single copy with
// identical bytes, so nothing stays at the file's path and Kept is not found. The following write
// starts a fresh file and adds no second copy.
TEST_P(CorruptSettingsTest, IsSetAsideUnderAnotherNameAndTheStoreStartsEmpty) {
  TempSettings temp;
  const std::string& bytes = GetParam().bytes;
  temp.WriteFileBytes(bytes);

  EXPECT_FALSE(temp.Store().KeyExists("Kept"));
  EXPECT_FALSE(fs::exists(temp.File()));
  const std::vector<std::string> copies = CorruptCopies(temp);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_EQ(testing::ReadFileBytes((temp.Folder() / copies[0]).string()), bytes);

  // The program goes on with an empty store, and the copy stays for the user.
  ASSERT_TRUE(temp.Store().WriteValue("New", "", "value"));
  EXPECT_EQ(temp.Store().ReadValue("New", ""), "value");
  EXPECT_FALSE(temp.Store().KeyExists("Kept"));
  EXPECT_EQ(CorruptCopies(temp), copies);
}

// The same set-aside happens when the first operation on the file is a write, and the new value
// still lands in a fresh store.
TEST_P(CorruptSettingsTest, IsSetAsideAlsoWhenTheFirstUseIsAWrite) {
  TempSettings temp;
  temp.WriteFileBytes(GetParam().bytes);
  ASSERT_TRUE(temp.Store().WriteValue("New", "", "value"));
  EXPECT_EQ(CorruptCopies(temp).size(), 1U);
  EXPECT_EQ(temp.Store().ReadValue("New", ""), "value");
  EXPECT_FALSE(temp.Store().KeyExists("Kept"));
}

// Binary uses an explicit length of 10 so that the leading NUL byte and everything after it are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    ::testing::Values(CorruptCase{"Garbage", "this is not a settings file\n"},
                      CorruptCase{"Binary", std::string("\x00\x01\xff\xfe[Kept]\n", 10)},
                      CorruptCase{"UnclosedSection", "[Kept\nDefault=old\n"},
                      CorruptCase{"LineWithoutValue", "[Kept]\nDefault=old\nhalf a line"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) {
      return std::string(info.param.label);
    });

// Each of the three broken files is set aside under its own name, none overwriting another.
// Contents are sorted because the order of the names is not fixed.
TEST(SettingsFileTest, EachCorruptFileGetsANameOfItsOwn) {
  TempSettings temp;
  for (const char* bytes : {"first broken file", "second broken file", "third broken file"}) {
    temp.WriteFileBytes(bytes);
    EXPECT_FALSE(temp.Store().KeyExists("A"));
  }
  const std::vector<std::string> copies = CorruptCopies(temp);
  ASSERT_EQ(copies.size(), 3U);
  std::vector<std::string> contents;
  for (const std::string& name : copies) {
    contents.push_back(testing::ReadFileBytes((temp.Folder() / name).string()));
  }
  std::ranges::sort(contents);
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file",
                                                "third broken file"}));
}

// An empty file counts as an empty store, not as corrupt, so no copy appears.
TEST(SettingsFileTest, AnEmptyFileIsAnEmptyStore) {
  TempSettings temp;
  temp.WriteFileBytes("");
  EXPECT_FALSE(temp.Store().KeyExists("A"));
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "x"));
  EXPECT_EQ(temp.Store().ReadValue("A", ""), "x");
  EXPECT_TRUE(CorruptCopies(temp).empty());
}

// Permission cases run as nobody when the tests run as root.
TEST(SettingsFileTest, AFileThatCannotBeReadIsNeitherOverwrittenNorSetAside) {
  // With the file's mode set to none, every operation fails: KeyExists and DeleteTree return
  // false, ReadValue returns nullopt, WriteValue returns false. The file is neither replaced nor
  // set aside, and the guard restores its mode, so "old" reads back afterwards.
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("Kept", "", "old"));
  const std::string before = temp.FileBytes();
  EXPECT_EQ(RunAsUser(temp.Folder(),
                      [&] {
                        PermissionsGuard unreadable(temp.File(), fs::perms::none);
                        return !temp.Store().KeyExists("Kept") &&
                                       !temp.Store().ReadValue("Kept", "") &&
                                       !temp.Store().WriteValue("New", "", "x") &&
                                       !temp.Store().DeleteTree("Kept")
                                   ? 0
                                   : 1;
                      }),
            0);
  EXPECT_EQ(temp.FileBytes(), before);
  EXPECT_TRUE(CorruptCopies(temp).empty());
  EXPECT_EQ(temp.Store().ReadValue("Kept", ""), "old");
}

// Two cases: the file as 0400, or the folder as 0500. The folder keeps its exec bit so the file
// inside stays reachable for reading, while writing and creating keys are refused.
TEST(SettingsFileTest, AReadOnlyFileOrFolderIsReadButNotWritten) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "file");
    TempSettings temp;
    ASSERT_TRUE(temp.Store().WriteValue("Kept", "", "old"));
    const std::string before = temp.FileBytes();
    EXPECT_EQ(
        RunAsUser(temp.Folder(),
                  [&] {
                    PermissionsGuard readOnly(
                        folder ? temp.Folder() : temp.File(),
                        fs::perms::owner_read | (folder ? fs::perms::owner_exec : fs::perms::none));
                    return temp.Store().ReadValue("Kept", "") == "old" &&
                                   !temp.Store().WriteValue("New", "", "x") &&
                                   !temp.Store().CreateKey("New")
                               ? 0
                               : 1;
                  }),
        0);
    EXPECT_EQ(temp.FileBytes(), before);
  }
}

// Root may write a file whose mode forbids it; the store leaves such a file as the user made it.
TEST(SettingsFileTest, AReadOnlyFileStaysAsItIsAlsoForRoot) {
  // This runs without RunAsUser, so as root the mode bits alone would not stop a write. The store
  // must refuse on its own and leave the file's bytes and its 0444 mode unchanged.
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("Kept", "", "old"));
  const std::string before = temp.FileBytes();
  fs::permissions(temp.File(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(temp.Store().ReadValue("Kept", ""), "old");
  EXPECT_FALSE(temp.Store().WriteValue("New", "", "x"));
  EXPECT_EQ(temp.FileBytes(), before);
  EXPECT_EQ(fs::status(temp.File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The write must replace the file with a new inode, and the new file must keep the 0640 mode set
// here as well as the old uid and gid.
TEST(SettingsFileTest, ReplacingTheFileKeepsItsModeAndOwner) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "x"));
  fs::permissions(temp.File(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Root changing a user's file must leave it the user's.
  struct stat before {};
  // Only root may chown; the file is then owned by another uid than the one that writes it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(temp.File().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::stat(temp.File().c_str(), &before), 0);
  ASSERT_TRUE(temp.Store().WriteValue("A", "", "changed"));

  struct stat after {};
  ASSERT_EQ(::stat(temp.File().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced in one step";
  // 07777 keeps the permission bits plus setuid, setgid and sticky. Owner read and write plus
  // group read give 0640.
  EXPECT_EQ(after.st_mode & 07777, 0640U);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(temp.Store().ReadValue("A", ""), "changed");
}

// What may stand at the settings file's place instead of a settings file.
enum class NotSettings { Fifo, Folder, LinkToADevice, TooLarge };

struct NotSettingsCase {
  const char* label;
  NotSettings kind;
};

void PrintTo(const NotSettingsCase& c, std::ostream* out) { *out << c.label; }

class NotASettingsFileTest : public ::testing::TestWithParam<NotSettingsCase> {};

// Nothing there may hold the program up (a FIFO would block the open, a device or a huge file
// be read without end): it is set aside like a corrupt file and the store starts empty.
TEST_P(NotASettingsFileTest, IsSetAsideAndTheStoreStartsEmpty) {
  // Each case puts something other than a readable regular file, or an oversized one (a 2 MiB
  // value), at the settings file's path.
  TempSettings temp;
  switch (GetParam().kind) {
    case NotSettings::Fifo:
      ASSERT_EQ(::mkfifo(temp.File().c_str(), 0600), 0);
      break;
    case NotSettings::Folder:
      fs::create_directory(temp.File());
      break;
    case NotSettings::LinkToADevice:
      fs::create_symlink("/dev/zero", temp.File());
      break;
    case NotSettings::TooLarge:
      temp.WriteFileBytes("[Kept]\nDefault=" + std::string(2 * 1024 * 1024, 'x') + "\n");
      break;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(temp.Store().KeyExists("Kept"));
  // The 2 s bound shows that the access returned instead of blocking on the FIFO or reading the
  // device without end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(CorruptCopies(temp).size(), 1U);
  // symlink_status does not follow the link. A link left at the path would still count as existing
  // here even though it points at a device.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp.File())));
  ASSERT_TRUE(temp.Store().WriteValue("New", "", "value"));
  EXPECT_EQ(temp.Store().ReadValue("New", ""), "value");
}

INSTANTIATE_TEST_SUITE_P(Things, NotASettingsFileTest,
                         ::testing::Values(NotSettingsCase{"Fifo", NotSettings::Fifo},
                                           NotSettingsCase{"Folder", NotSettings::Folder},
                                           NotSettingsCase{"LinkToADevice",
                                                           NotSettings::LinkToADevice},
                                           NotSettingsCase{"TwoMegabytes", NotSettings::TooLarge}),
                         [](const ::testing::TestParamInfo<NotSettingsCase>& info) {
                           return std::string(info.param.label);
                         });

// A regular file standing where the store's folder should be is not treated as a corrupt settings
// file. Reads find nothing, every change is refused, and the file's bytes stay as they were.
TEST(SettingsFileTest, AStoreWhoseFolderIsAFileReadsEmptyAndRefusesChanges) {
  TempSettings temp;
  const fs::path notAFolder = temp.Folder() / "Morvane";
  const std::string bytes = "a file where the folder should be";
  // Binary mode writes exactly these bytes, so the comparison at the end is byte for byte.
  std::ofstream(notAFolder, std::ios::binary) << bytes;
  SettingsStore store(notAFolder);
  EXPECT_FALSE(store.KeyExists("A"));
  EXPECT_EQ(store.ReadValue("A", ""), std::nullopt);
  EXPECT_FALSE(store.WriteValue("A", "", "x"));
  EXPECT_FALSE(store.DeleteTree("A"));
  EXPECT_EQ(testing::ReadFileBytes(notAFolder.string()), bytes);
}

}  // namespace
}  // namespace linkrake
