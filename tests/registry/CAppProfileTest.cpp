// The application's profile: its keys made at start, the recent-file list kept in memory while
// the program runs and written back at exit, and a store in trouble never stopping start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLockFile>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempSettings.h"
#include "framework/CAppProfile.h"
#include "registry/CRegistryAccess.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using test::TempSettings;
using Paths = std::vector<std::string>;

constexpr char kAppKey[] = "Software\\Morvane\\Linkrake\\2.2\\Linkrake";
constexpr char kRecentKey[] = "Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Recent File List";
constexpr char kSettingsKey[] = "Software\\Morvane\\Linkrake\\2.2\\Linkrake\\Settings";

// One run of the program: the start-up steps, then whatever the run does.
CAppProfile StartRun(const TempSettings& temp) {
  CAppProfile profile("Linkrake", temp.Store());
  profile.SetRegistryKey(kRegistryKey);
  profile.LoadStdProfileSettings(4);
  return profile;
}

// The entries File1 .. File16 of the recent-file section that are stored.
std::vector<std::pair<std::string, std::string>> StoredList(const TempSettings& temp) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t n = 1; n <= 16; ++n) {
    const std::string name = "File" + std::to_string(n);
    if (const auto path = temp.Store().ReadValue(kRecentKey, name)) {
      entries.emplace_back(name, *path);
    }
  }
  return entries;
}

// What a run holds, seen as the next run sees it: the list it writes back at exit.
Paths HeldList(CAppProfile& profile, const TempSettings& temp) {
  EXPECT_TRUE(profile.SaveStdProfileSettings());
  Paths paths;
  for (const auto& entry : StoredList(temp)) paths.push_back(entry.second);
  return paths;
}

TEST(CAppProfileTest, TheKeyIsTheApplicationsNameBelowTheRegistryKey) {
  TempSettings temp;
  CAppProfile profile("Linkrake", temp.Store());
  profile.SetRegistryKey(kRegistryKey);
  EXPECT_EQ(profile.AppRegistryKey(), kAppKey);
}

TEST(CAppProfileTest, TheFirstRunMakesTheApplicationKeyWithItsTwoSections) {
  TempSettings temp;
  CAppProfile profile = StartRun(temp);
  for (const char* key : {kAppKey, kRecentKey, kSettingsKey}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(temp.Store().KeyExists(key));
  }
  // Nothing but keys was written.
  EXPECT_TRUE(StoredList(temp).empty());
  EXPECT_EQ(temp.Store().ReadValue(kSettingsKey, ""), std::nullopt);
  EXPECT_TRUE(HeldList(profile, temp).empty());
}

TEST(CAppProfileTest, TheRecentFileListLastsFromOneRunToTheNext) {
  TempSettings temp;
  {
    CAppProfile first = StartRun(temp);
    first.AddToRecentFileList("/pages/a.html");
    first.AddToRecentFileList("/pages/b.html");
    // Written only at exit.
    EXPECT_TRUE(StoredList(temp).empty());
    EXPECT_TRUE(first.SaveStdProfileSettings());
  }
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(StoredList(temp), (Entries{{"File1", "/pages/b.html"}, {"File2", "/pages/a.html"}}));

  CAppProfile second = StartRun(temp);
  EXPECT_EQ(HeldList(second, temp), (Paths{"/pages/b.html", "/pages/a.html"}));
  second.AddToRecentFileList("/pages/c.html");
  second.AddToRecentFileList("/pages/a.html");
  EXPECT_TRUE(second.SaveStdProfileSettings());

  CAppProfile third = StartRun(temp);
  EXPECT_EQ(HeldList(third, temp), (Paths{"/pages/a.html", "/pages/c.html", "/pages/b.html"}));
}

struct RecentCase {
  const char* label;
  Paths added;
  Paths expected;
};

void PrintTo(const RecentCase& c, std::ostream* out) { *out << c.label; }

class RecentFileListTest : public ::testing::TestWithParam<RecentCase> {};

TEST_P(RecentFileListTest, KeepsTheLastFourMostRecentFirst) {
  TempSettings temp;
  CAppProfile profile = StartRun(temp);
  for (const std::string& path : GetParam().added) {
    profile.AddToRecentFileList(path);
  }
  EXPECT_EQ(HeldList(profile, temp), GetParam().expected);

  // What the next run reads is what this one held.
  CAppProfile next = StartRun(temp);
  EXPECT_EQ(HeldList(next, temp), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RecentFileListTest,
    ::testing::Values(
        RecentCase{"One", {"/a"}, {"/a"}},
        RecentCase{"LastOpenedFirst", {"/a", "/b", "/c"}, {"/c", "/b", "/a"}},
        RecentCase{
            "OldestDropsOff", {"/a", "/b", "/c", "/d", "/e", "/f"}, {"/f", "/e", "/d", "/c"}},
        RecentCase{"ReopenedMovesToTheFront", {"/a", "/b", "/c", "/a"}, {"/a", "/c", "/b"}},
        RecentCase{"ReopenedFrontStays", {"/a", "/b", "/b"}, {"/b", "/a"}},
        RecentCase{"ReopenedWhenFull", {"/a", "/b", "/c", "/d", "/b"}, {"/b", "/d", "/c", "/a"}},
        RecentCase{"PathsDifferingInCaseAreTwoFiles",
                   {"/x/Page.html", "/x/page.html"},
                   {"/x/page.html", "/x/Page.html"}},
        RecentCase{"EmptyPathIgnored", {"/a", "", "/b"}, {"/b", "/a"}},
        RecentCase{"SameFileByAnotherSpelling", {"/x/./a.html", "/x/y/../a.html"}, {"/x/a.html"}}),
    [](const ::testing::TestParamInfo<RecentCase>& info) { return std::string(info.param.label); });

TEST(CAppProfileTest, ARelativePathIsKeptAsAFullPath) {
  TempSettings temp;
  CAppProfile profile = StartRun(temp);
  profile.AddToRecentFileList("some/page.html");
  EXPECT_EQ(HeldList(profile, temp), Paths{(fs::current_path() / "some" / "page.html").string()});
}

TEST(CAppProfileTest, ReadsAtMostTheAskedNumberAndPassesOverHoles) {
  TempSettings temp;
  SettingsStore store = temp.Store();
  for (const auto& [name, path] :
       std::vector<std::pair<std::string, std::string>>{{"File1", "/one"},
                                                        {"File2", ""},
                                                        {"FILE3", "/three"},
                                                        {"File5", "/five"},
                                                        {"File6", "/six"}}) {
    ASSERT_TRUE(store.WriteValue(kRecentKey, name, path));
  }
  ASSERT_TRUE(store.WriteValue(kSettingsKey, "PreviewPages", "3"));

  CAppProfile profile("Linkrake", temp.Store());
  profile.SetRegistryKey(kRegistryKey);
  profile.LoadStdProfileSettings(4);

  // At exit the section is written again from scratch: the strays are gone.
  ASSERT_TRUE(profile.SaveStdProfileSettings());
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(StoredList(temp), (Entries{{"File1", "/one"}, {"File2", "/three"}}));
  EXPECT_EQ(temp.Store().ReadValue(kSettingsKey, "PreviewPages"), "3");
}

TEST(CAppProfileTest, ExitWritesTheListBackAfterTheProductKeyWasDeleted) {
  TempSettings temp;
  CAppProfile profile = StartRun(temp);
  profile.AddToRecentFileList("/a");
  ASSERT_TRUE(temp.Store().WriteValue("SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 1", "",
                                      "http://x/"));

  ASSERT_TRUE(temp.Store().DeleteTree(kProductKey));
  EXPECT_FALSE(temp.Store().KeyExists(kProductKey));
  EXPECT_FALSE(temp.Store().KeyExists(kAppKey));
  EXPECT_TRUE(temp.Store().KeyExists("Software\\Morvane\\Linkrake"));

  profile.AddToRecentFileList("/b");
  ASSERT_TRUE(profile.SaveStdProfileSettings());
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(StoredList(temp), (Entries{{"File1", "/b"}, {"File2", "/a"}}));
  EXPECT_FALSE(temp.Store().KeyExists("Software\\Morvane\\Linkrake\\2.2\\Recent URLs"));
  EXPECT_FALSE(temp.Store().KeyExists(kSettingsKey));
}

TEST(CAppProfileTest, DeletingTheProductKeyLeavesTheMakersOtherKeys) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().CreateKey("Software\\Morvane\\Linkrake\\2.1\\Linkrake"));
  ASSERT_TRUE(temp.Store().CreateKey("Software\\Morvane\\Other"));
  StartRun(temp);
  ASSERT_TRUE(temp.Store().KeyExists(kProductKey));

  ASSERT_TRUE(temp.Store().DeleteTree(kProductKey));
  EXPECT_FALSE(temp.Store().KeyExists(kProductKey));
  EXPECT_TRUE(temp.Store().KeyExists("Software\\Morvane\\Linkrake\\2.1\\Linkrake"));
  EXPECT_TRUE(temp.Store().KeyExists("Software\\Morvane\\Other"));
  // Deleting it again, when it is not there, is no failure.
  EXPECT_TRUE(temp.Store().DeleteTree(kProductKey));
}

// Ways the store can be out of order when the program starts.
enum class Trouble { Corrupt, Fifo, FolderIsAFile, LockHeldElsewhere };

struct TroubleCase {
  const char* label;
  Trouble trouble;
};

void PrintTo(const TroubleCase& c, std::ostream* out) { *out << c.label; }

class ProfileTroubleTest : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(ProfileTroubleTest, StartUpGoesOnWithAnEmptyList) {
  TempSettings temp;
  fs::path folder = temp.Folder();
  std::unique_ptr<QLockFile> heldLock;
  switch (GetParam().trouble) {
    case Trouble::Corrupt:
      temp.WriteFileBytes("[Recent File List\nFile1=/not/a/settings/file\n");
      break;
    case Trouble::Fifo:
      // Opened, it would hold the start-up until someone wrote to it.
      ASSERT_EQ(::mkfifo(temp.File().c_str(), 0600), 0);
      break;
    case Trouble::FolderIsAFile:
      folder = temp.Folder() / "not-a-folder";
      std::ofstream(folder) << "x";
      break;
    case Trouble::LockHeldElsewhere:
      ASSERT_TRUE(temp.Store().WriteValue(kRecentKey, "File1", "/kept"));
      heldLock = std::make_unique<QLockFile>(QString::fromStdString(temp.Store().LockFile()));
      ASSERT_TRUE(heldLock->tryLock(0));
      break;
  }

  // Another instance holding the lock makes changes wait this long, then fail.
  CAppProfile profile("Linkrake", SettingsStore(folder, std::chrono::milliseconds(200)));
  profile.SetRegistryKey(kRegistryKey);
  profile.LoadStdProfileSettings(4);
  profile.AddToRecentFileList("/opened");
  const bool saved = profile.SaveStdProfileSettings();
  switch (GetParam().trouble) {
    case Trouble::Corrupt:
    case Trouble::Fifo:
      // What stood there was set aside; the fresh store takes the list.
      EXPECT_TRUE(saved);
      EXPECT_EQ(HeldList(profile, temp), Paths{"/opened"});
      break;
    case Trouble::FolderIsAFile:
      EXPECT_FALSE(saved);
      // The list was kept all the same: once the folder can be made, it is written.
      ASSERT_TRUE(fs::remove(folder));
      ASSERT_TRUE(profile.SaveStdProfileSettings());
      EXPECT_EQ(SettingsStore(folder).ReadValue(kRecentKey, "File1"), "/opened");
      break;
    case Trouble::LockHeldElsewhere:
      // Reading needs no lock; writing waits for it and then gives up.
      EXPECT_FALSE(saved);
      heldLock->unlock();
      EXPECT_EQ(HeldList(profile, temp), (Paths{"/opened", "/kept"}));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ProfileTroubleTest,
    ::testing::Values(TroubleCase{"Corrupt", Trouble::Corrupt}, TroubleCase{"Fifo", Trouble::Fifo},
                      TroubleCase{"FolderIsAFile", Trouble::FolderIsAFile},
                      TroubleCase{"LockHeldElsewhere", Trouble::LockHeldElsewhere}),
    [](const ::testing::TestParamInfo<TroubleCase>& info) {
      return std::string(info.param.label);
    });

// Run as nobody when the tests run as root, who reads every file.
TEST(CAppProfileTest, AnUnreadableStoreDoesNotStopStartUpAndIsNotOverwritten) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue(kRecentKey, "File1", "/kept"));
  const std::string before = temp.FileBytes();
  EXPECT_EQ(test::RunAsUser(
                temp.Folder(),
                [&] {
                  fs::permissions(temp.File(), fs::perms::none);
                  CAppProfile profile = StartRun(temp);
                  profile.AddToRecentFileList("/opened");
                  const bool saved = profile.SaveStdProfileSettings();
                  fs::permissions(temp.File(), fs::perms::owner_read | fs::perms::owner_write);
                  // The run went on with its list: where it may write, it does.
                  const fs::path kept = temp.File().string() + ".kept";
                  fs::rename(temp.File(), kept);
                  const bool listed = profile.SaveStdProfileSettings() &&
                                      temp.Store().ReadValue(kRecentKey, "File1") == "/opened";
                  fs::rename(kept, temp.File());
                  return listed && !saved ? 0 : 1;
                }),
            0);
  EXPECT_EQ(temp.FileBytes(), before);
}

}  // namespace
}  // namespace linkrake
