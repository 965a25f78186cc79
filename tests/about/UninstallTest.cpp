// Help > Uninstall on a settings store in a temporary folder: what each answer leaves behind,
// the messages, and what the program writes back afterwards.
#include <gtest/gtest.h>

#include <QLockFile>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "about/HelpCommands.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "support/widgets/RecordingMessageBox.h"
#include "framework/CAppProfile.h"
#include "registry/SettingsStore.h"
#include "registry/CRegistryAccess.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::RecordingMessageBox;

// Keys outside the product's own key, seeded so the uninstall can be shown to leave them
// untouched.
constexpr char kOlderVersionKey[] = "SOFTWARE\\Morvane\\Linkrake\\2.1";
constexpr char kOtherProductKey[] = "SOFTWARE\\Morvane\\Other";
constexpr char kRecentFile[] = "/home/user/saved page.html";
constexpr char kRecentAddress[] = "http://one.example.test/";
// The message shown after Yes, even when no settings existed at all.
constexpr char kDoneMessage[] =
    "The registry keys are removed.\nYou can now delete the executable Linkrake.exe\nto "
    "completely uninstall the program.";

class UninstallTest : public ::testing::Test {
 protected:
  // Each call makes a fresh store over the settings folder in the temporary directory.
  SettingsStore Store() const { return SettingsStore(home.SettingsFolder()); }
  // The settings file whose bytes are compared before and after a declined uninstall.
  std::string StoreFile() const { return (home.SettingsFolder() / kSettingsFileName).string(); }

  // What a run of the program leaves: a recent file in the profile, a recent address, and
  // keys of others next to the product's.
  std::unique_ptr<CAppProfile> SeedSettings() {
    auto profile = std::make_unique<CAppProfile>("Linkrake", Store());
    profile->SetRegistryKey(kRegistryKey);
    // The profile's standard settings are loaded before the recent file is added, then saved so it
    // reaches the store.
    profile->LoadStdProfileSettings(4);
    profile->AddToRecentFileList(kRecentFile);
    EXPECT_TRUE(profile->SaveStdProfileSettings());
    CRegistryAccess registry(Store());
    // Written through the same registry layer that RecentAddresses reads back with LoadRecentUrls.
    EXPECT_TRUE(SaveRecentUrl(registry, kRecentAddress));
    EXPECT_TRUE(Store().WriteValue(kOlderVersionKey, "", "kept"));
    EXPECT_TRUE(Store().WriteValue(kOtherProductKey, "x", "kept"));
    // Precondition: the profile's key must exist, or the later checks that it is gone would prove
    // nothing.
    EXPECT_TRUE(Store().KeyExists(profile->AppRegistryKey()));
    // Returned so a test can save the profile again after the uninstall.
    return profile;
  }

  std::vector<std::string> RecentAddresses() const {
    CRegistryAccess registry(Store());
    return LoadRecentUrls(registry);
  }

  testing::TempDir dir;
  testing::ConfigHome home{dir.Path()};
  // Records every message box request and answers it with the answer set by boxes.Answer.
  RecordingMessageBox boxes;
};

struct AnswerCase {
  const char* name;
  DialogAnswer answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class UninstallAnswerTest : public UninstallTest,
                            public ::testing::WithParamInterface<AnswerCase> {};

// Only the question is shown, the settings file stays byte-identical, and the recent address still
// reads back.
TEST_P(UninstallAnswerTest, AnythingButYesChangesNothingAndShowsNothingMore) {
  SeedSettings();
  const std::string before = testing::ReadFileBytes(StoreFile());
  boxes.Answer(GetParam().answer);

  RunUninstall();

  ASSERT_EQ(boxes.requests.size(), 1u);
  // The space before the question mark is part of the expected text.
  EXPECT_EQ(boxes.requests[0].text, "Are you sure you want to remove Linkrake 2.2 ?");
  EXPECT_EQ(boxes.requests[0].type, BoxType(BoxButtons::YesNoCancel, BoxIcon::Question));
  EXPECT_EQ(testing::ReadFileBytes(StoreFile()), before);
  EXPECT_EQ(RecentAddresses(), std::vector<std::string>{kRecentAddress});
}

// A box closed with Escape or its close box answers Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, UninstallAnswerTest,
                         ::testing::Values(AnswerCase{"No", DialogAnswer::No},
                                           AnswerCase{"Cancel", DialogAnswer::Cancel}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(UninstallTest, YesRemovesTheWholeProductKeyAtOnceAndSaysSo) {
  auto profile = SeedSettings();
  boxes.Answer(DialogAnswer::Yes);
  // Nothing is gone while the question is still open.
  bool keyWhileAsking = false;
  // Runs as each box is shown; while the question is up, the product key must still exist, so
  // removal happens only after the answer.
  boxes.onShow = [&](const MessageBoxRequest& request) {
    if (request.type.icon == BoxIcon::Question) keyWhileAsking = Store().KeyExists(kProductKey);
  };

  RunUninstall();

  EXPECT_TRUE(keyWhileAsking);
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].text, kDoneMessage);
  EXPECT_EQ(boxes.requests[1].type, BoxType(BoxButtons::Ok, BoxIcon::Information));
  EXPECT_FALSE(Store().KeyExists(kProductKey));
  // The recent-address key and the profile's key are gone along with the product key.
  EXPECT_FALSE(Store().KeyExists(kRecentUrlsKey));
  EXPECT_FALSE(Store().KeyExists(profile->AppRegistryKey()));
  // The Open URL dialog opened next offers nothing.
  EXPECT_TRUE(RecentAddresses().empty());
  // Only the product's key goes.
  EXPECT_EQ(Store().ReadValue(kOlderVersionKey, ""), "kept");
  EXPECT_EQ(Store().ReadValue(kOtherProductKey, "x"), "kept");
}

// A sibling folder holding a file of the same name shows that only the state folder set for the
// file dialog is removed.
TEST_F(UninstallTest, TheFileDialogsStateGoesTooAndNothingElseOfTheFolder) {
  namespace fs = std::filesystem;
  const testing::TempDir elsewhere;
  const fs::path state = elsewhere.Path() / "Linkrake file dialog";
  const fs::path otherState = elsewhere.Path() / "other";
  fs::create_directories(state);
  fs::create_directories(otherState);
  const fs::path ours = state / kFileDialogStateFile;
  elsewhere.Write("Linkrake file dialog/QtProject.conf",
                  "[FileDialog]\nlastVisited=file:///home\n");
  elsewhere.Write("other/QtProject.conf", "not ours");
  SetFileDialogStateFolder(state.string());

  // No must come first: once Yes has removed the file, a later No could not show that No leaves it
  // in place.
  for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
    SCOPED_TRACE(answer == DialogAnswer::Yes ? "Yes" : "No");
    boxes.Answer(answer);
    RunUninstall();
    EXPECT_EQ(fs::exists(ours), answer != DialogAnswer::Yes);
    EXPECT_EQ(fs::exists(state), answer != DialogAnswer::Yes);
  }
  EXPECT_TRUE(fs::exists(otherState / kFileDialogStateFile));
  // Resets the state folder so later tests do not inherit this temporary one.
  SetFileDialogStateFolder({});
}

// The profile object still holds its recent list in memory after the keys are removed, so saving
// it recreates the key with that list.
TEST_F(UninstallTest, AtExitTheRecentFilesStillHeldAreWrittenBackUnderTheKey) {
  auto profile = SeedSettings();
  boxes.Answer(DialogAnswer::Yes);
  RunUninstall();
  ASSERT_FALSE(Store().KeyExists(kProductKey));

  // The program kept running with its list in memory; its exit processing writes it again.
  ASSERT_TRUE(profile->SaveStdProfileSettings());
  // The recent-file section sits under the profile's key, and File1 is its first entry.
  const std::string section = profile->AppRegistryKey() + "\\" + CAppProfile::kRecentFileSection;
  EXPECT_EQ(Store().ReadValue(section, "File1"), kRecentFile);
  // The recent addresses are not written back, so the list stays empty.
  EXPECT_TRUE(RecentAddresses().empty());
}

// Nothing is seeded, so no key existed, yet the done message is still shown.
TEST_F(UninstallTest, YesWithoutAnySettingsStillSaysTheKeysAreRemoved) {
  boxes.Answer(DialogAnswer::Yes);
  RunUninstall();
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].text, kDoneMessage);
  EXPECT_FALSE(Store().KeyExists(kProductKey));
}

TEST_F(UninstallTest, AStoreThatCannotBeChangedIsReportedInsteadOfClaimedRemoved) {
  SeedSettings();
  // Another instance holds the store's lock for longer than a change waits.
  QLockFile held(QString::fromStdString(Store().LockFile().string()));
  // tryLock with a zero wait takes the lock at once or fails, so the ASSERT confirms this lock is
  // held before the uninstall runs.
  ASSERT_TRUE(held.tryLock(0));
  boxes.Answer(DialogAnswer::Yes);

  // A store that waits only 200 ms for the lock, so the change fails quickly while the lock is
  // held.
  RunUninstall(SettingsStore(home.SettingsFolder(), std::chrono::milliseconds(200)));

  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[1].text,
            "The registry keys could not be removed.\nThe settings file may be in use or not "
            "writable.");
  // Reported as an error box, not as the done message.
  EXPECT_EQ(boxes.requests[1].type, BoxType(BoxButtons::Ok, BoxIcon::Error));
  held.unlock();
  // After the failure, the product key and the recent address are both still there.
  EXPECT_TRUE(Store().KeyExists(kProductKey));
  EXPECT_EQ(RecentAddresses(), std::vector<std::string>{kRecentAddress});
}

}  // namespace
}  // namespace linkrake
