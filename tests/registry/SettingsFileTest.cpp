// The store's file on disk: Qt's standard format, private, shared safely between processes, kept
// when a write fails, and never lost when it cannot be parsed or read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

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
#include "registry/SettingsLocation.h"
#include "registry/SettingsStore.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using test::runInChild;
using test::runningAsRoot;
using test::startChild;
using test::TempSettings;
using test::waitChild;
using test::waitForFile;

constexpr char kCorruptPrefix[] = "Linkrake.conf.corrupt-";

std::vector<std::string> corruptCopies(const TempSettings& temp) {
  std::vector<std::string> names;
  for (const std::string& name : temp.folderEntries()) {
    if (name.starts_with(kCorruptPrefix)) {
      names.push_back(name);
    }
  }
  return names;
}

// Puts a folder's or file's permissions back when the test ends, failed or not.
class PermissionsGuard {
 public:
  PermissionsGuard(fs::path path, fs::perms perms)
      : m_path(std::move(path)), m_saved(fs::status(m_path).permissions()) {
    fs::permissions(m_path, perms);
  }
  ~PermissionsGuard() { fs::permissions(m_path, m_saved); }
  PermissionsGuard(const PermissionsGuard&) = delete;
  PermissionsGuard& operator=(const PermissionsGuard&) = delete;

 private:
  fs::path m_path;
  fs::perms m_saved;
};

TEST(SettingsFileTest, TheFileHoldsTheKeysInQtsStandardFormat) {
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 1", "",
                                      "http://a.example/"));
  ASSERT_TRUE(temp.store().writeValue(
      "Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Recent File List", "File1", "/pages/a.html"));
  ASSERT_TRUE(temp.store().createKey("Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Settings"));

  // One spelling of each key; the default value and an empty key's mark under fixed names.
  QSettings settings(QString::fromStdString(temp.file().string()), QSettings::IniFormat);
  EXPECT_EQ(settings.allKeys(),
            (QStringList{"software/morvane/linkrake/2.2/linkrake/recent file list/file1",
                         "software/morvane/linkrake/2.2/linkrake/settings/Key",
                         "software/morvane/linkrake/2.2/recent urls/url 1/Default"}));
  EXPECT_EQ(settings.value("software/morvane/linkrake/2.2/recent urls/url 1/Default"),
            "http://a.example/");
  EXPECT_EQ(settings.status(), QSettings::NoError);
}

TEST(SettingsFileTest, AChangeByAnotherProgramIsSeenEvenWithTheSameSizeAndTime) {
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("A", "", "first"));
  ASSERT_EQ(temp.store().readValue("A", ""), "first");
  const auto time = fs::last_write_time(temp.file());
  std::string bytes = temp.fileBytes();
  bytes.replace(bytes.find("first"), 5, "other");
  temp.writeFileBytes(bytes);
  fs::last_write_time(temp.file(), time);

  EXPECT_EQ(temp.store().readValue("A", ""), "other");
}

TEST(SettingsFileTest, ANewStoreFileIsReadableByItsOwnerOnly) {
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("A", "", "private"));
  const fs::perms perms = fs::status(temp.file()).permissions();
  EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SettingsFileTest, TheFirstWriteMakesTheMissingFolders) {
  TempSettings temp;
  const SettingsStore store(temp.folder() / "config" / "Morvane");
  ASSERT_TRUE(SettingsStore(store).writeValue("A", "", "x"));
  EXPECT_TRUE(fs::is_regular_file(temp.folder() / "config" / "Morvane" / kSettingsFileName));
  EXPECT_EQ(store.readValue("A", ""), "x");
}

TEST(SettingsFileTest, NothingIsWrittenForReadsOrForChangesThatChangeNothing) {
  TempSettings temp;
  EXPECT_FALSE(temp.store().keyExists("A"));
  EXPECT_TRUE(temp.store().deleteTree("A"));
  EXPECT_FALSE(fs::exists(temp.file()));

  ASSERT_TRUE(temp.store().writeValue("A", "", "x"));
  const auto written = fs::last_write_time(temp.file());
  const fs::file_time_type old = written - std::chrono::hours(1);
  fs::last_write_time(temp.file(), old);
  EXPECT_TRUE(temp.store().writeValue("a", "", "x"));
  EXPECT_TRUE(temp.store().createKey("A"));
  EXPECT_EQ(fs::last_write_time(temp.file()), old);
}

TEST(SettingsFileTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  // The child may write no file larger than the store is now; each of these values makes it
  // larger, a little (the write runs short at its very end) or by far.
  for (const std::size_t valueSize :
       {std::size_t{40}, std::size_t{20000}, std::size_t{1024 * 1024}}) {
    SCOPED_TRACE(valueSize);
    TempSettings temp;
    ASSERT_TRUE(temp.store().writeValue("Kept", "", "the old contents"));
    ASSERT_TRUE(temp.store().writeValue("Kept\\Padding", "", std::string(2000, 'p')));
    const std::string before = temp.fileBytes();

    const int result = runInChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      const rlim_t unlimited = limit.rlim_cur;
      limit.rlim_cur = before.size();
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 2;
      }
      if (temp.store().writeValue("Big", "", std::string(valueSize, 'x'))) {
        return 1;
      }
      if (temp.fileBytes() != before || temp.store().keyExists("Big")) {
        return 3;
      }
      // The failed change must not come back with the next one.
      limit.rlim_cur = unlimited;
      return setrlimit(RLIMIT_FSIZE, &limit) == 0 && temp.store().writeValue("Later", "", "x") ? 0
                                                                                               : 4;
    });
    ASSERT_EQ(result, 0)
        << "1: the big value was stored, 3: the file changed, 4: the later write failed";

    EXPECT_EQ(temp.folderEntries(), std::vector<std::string>{kSettingsFileName});
    EXPECT_EQ(temp.store().readValue("Kept", ""), "the old contents");
    EXPECT_EQ(temp.store().readValue("Later", ""), "x");
    EXPECT_FALSE(temp.store().keyExists("Big"));
  }
}

TEST(SettingsFileTest, TwoProcessesWritingAtOnceBothKeepTheirChanges) {
  TempSettings temp;
  constexpr int kWrites = 40;
  const fs::path go = temp.folder() / "go";
  auto writer = [&](const std::string& who) {
    return [&, who] {
      if (!waitForFile(go)) {
        return 2;
      }
      SettingsStore store(temp.folder());
      for (int i = 0; i < kWrites; ++i) {
        if (!store.writeValue(std::string("Shared\\").append(who),
                              std::string("v").append(std::to_string(i)), std::to_string(i))) {
          return 1;
        }
      }
      return 0;
    };
  };
  const int first = startChild(writer("First"));
  const int second = startChild(writer("Second"));
  std::ofstream(go) << "go";
  EXPECT_EQ(waitChild(first), 0);
  EXPECT_EQ(waitChild(second), 0);

  for (const char* who : {"First", "Second"}) {
    SCOPED_TRACE(who);
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(temp.store().readValue(std::string("Shared\\") + who,
                                       std::string("v").append(std::to_string(i))),
                std::to_string(i));
    }
  }
  EXPECT_TRUE(corruptCopies(temp).empty());
}

TEST(SettingsFileTest, TheLockOfAnInstanceThatDiedDoesNotBlockTheStore) {
  TempSettings temp;
  const int child = runInChild([&] {
    // Leaves the lock file behind, as a crash would.
    auto* lock = new QLockFile(QString::fromStdString(temp.file().string() + ".lock"));
    return lock->tryLock(0) ? 0 : 1;
  });
  ASSERT_EQ(child, 0);
  ASSERT_TRUE(fs::exists(temp.file().string() + ".lock"));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(temp.store().writeValue("A", "", "x"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(temp.store().readValue("A", ""), "x");
}

struct CorruptCase {
  const char* label;
  std::string bytes;
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.label; }

class CorruptSettingsTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSettingsTest, IsSetAsideUnderAnotherNameAndTheStoreStartsEmpty) {
  TempSettings temp;
  const std::string& bytes = GetParam().bytes;
  temp.writeFileBytes(bytes);

  EXPECT_FALSE(temp.store().keyExists("Kept"));
  EXPECT_FALSE(fs::exists(temp.file()));
  const std::vector<std::string> copies = corruptCopies(temp);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_EQ(testing::ReadFileBytes((temp.folder() / copies[0]).string()), bytes);

  // The program goes on with an empty store, and the copy stays for the user.
  ASSERT_TRUE(temp.store().writeValue("New", "", "value"));
  EXPECT_EQ(temp.store().readValue("New", ""), "value");
  EXPECT_FALSE(temp.store().keyExists("Kept"));
  EXPECT_EQ(corruptCopies(temp), copies);
}

TEST_P(CorruptSettingsTest, IsSetAsideAlsoWhenTheFirstUseIsAWrite) {
  TempSettings temp;
  temp.writeFileBytes(GetParam().bytes);
  ASSERT_TRUE(temp.store().writeValue("New", "", "value"));
  EXPECT_EQ(corruptCopies(temp).size(), 1U);
  EXPECT_EQ(temp.store().readValue("New", ""), "value");
  EXPECT_FALSE(temp.store().keyExists("Kept"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    ::testing::Values(CorruptCase{"Garbage", "this is not a settings file\n"},
                      CorruptCase{"Binary", std::string("\x00\x01\xff\xfe[Kept]\n", 10)},
                      CorruptCase{"UnclosedSection", "[Kept\nDefault=old\n"},
                      CorruptCase{"LineWithoutValue", "[Kept]\nDefault=old\nhalf a line"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) {
      return std::string(info.param.label);
    });

TEST(SettingsFileTest, EachCorruptFileGetsANameOfItsOwn) {
  TempSettings temp;
  for (const char* bytes : {"first broken file", "second broken file", "third broken file"}) {
    temp.writeFileBytes(bytes);
    EXPECT_FALSE(temp.store().keyExists("A"));
  }
  const std::vector<std::string> copies = corruptCopies(temp);
  ASSERT_EQ(copies.size(), 3U);
  std::vector<std::string> contents;
  for (const std::string& name : copies) {
    contents.push_back(testing::ReadFileBytes((temp.folder() / name).string()));
  }
  std::ranges::sort(contents);
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file",
                                                "third broken file"}));
}

TEST(SettingsFileTest, AnEmptyFileIsAnEmptyStore) {
  TempSettings temp;
  temp.writeFileBytes("");
  EXPECT_FALSE(temp.store().keyExists("A"));
  ASSERT_TRUE(temp.store().writeValue("A", "", "x"));
  EXPECT_EQ(temp.store().readValue("A", ""), "x");
  EXPECT_TRUE(corruptCopies(temp).empty());
}

TEST(SettingsFileTest, AFileThatCannotBeReadIsNeitherOverwrittenNorSetAside) {
  if (runningAsRoot()) {
    GTEST_SKIP() << "root reads every file";
  }
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("Kept", "", "old"));
  const std::string before = temp.fileBytes();
  {
    PermissionsGuard unreadable(temp.file(), fs::perms::none);
    EXPECT_FALSE(temp.store().keyExists("Kept"));
    EXPECT_EQ(temp.store().readValue("Kept", ""), std::nullopt);
    EXPECT_FALSE(temp.store().writeValue("New", "", "x"));
    EXPECT_FALSE(temp.store().deleteTree("Kept"));
  }
  EXPECT_EQ(temp.fileBytes(), before);
  EXPECT_TRUE(corruptCopies(temp).empty());
  EXPECT_EQ(temp.store().readValue("Kept", ""), "old");
}

TEST(SettingsFileTest, AReadOnlyFileIsReadButNotReplaced) {
  if (runningAsRoot()) {
    GTEST_SKIP() << "root writes every file";
  }
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("Kept", "", "old"));
  const std::string before = temp.fileBytes();
  PermissionsGuard readOnly(temp.file(), fs::perms::owner_read);
  EXPECT_EQ(temp.store().readValue("Kept", ""), "old");
  EXPECT_FALSE(temp.store().writeValue("New", "", "x"));
  EXPECT_EQ(temp.fileBytes(), before);
}

TEST(SettingsFileTest, AReadOnlyFolderIsReadButNotWritten) {
  if (runningAsRoot()) {
    GTEST_SKIP() << "root writes into every folder";
  }
  TempSettings temp;
  ASSERT_TRUE(temp.store().writeValue("Kept", "", "old"));
  const std::string before = temp.fileBytes();
  PermissionsGuard readOnly(temp.folder(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(temp.store().readValue("Kept", ""), "old");
  EXPECT_FALSE(temp.store().writeValue("New", "", "x"));
  EXPECT_FALSE(temp.store().createKey("New"));
  EXPECT_EQ(temp.fileBytes(), before);
}

TEST(SettingsFileTest, AStoreWhoseFolderIsAFileReadsEmptyAndRefusesChanges) {
  TempSettings temp;
  const fs::path notAFolder = temp.folder() / "Morvane";
  const std::string bytes = "a file where the folder should be";
  std::ofstream(notAFolder, std::ios::binary) << bytes;
  SettingsStore store(notAFolder);
  EXPECT_FALSE(store.keyExists("A"));
  EXPECT_EQ(store.readValue("A", ""), std::nullopt);
  EXPECT_FALSE(store.writeValue("A", "", "x"));
  EXPECT_FALSE(store.deleteTree("A"));
  EXPECT_EQ(testing::ReadFileBytes(notAFolder.string()), bytes);
}

}  // namespace
}  // namespace linkrake
