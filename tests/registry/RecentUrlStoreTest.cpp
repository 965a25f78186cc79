// The last five addresses of the Open URL dialog, on the real store in a temporary folder. Every
// step makes its own registry access and store object, as each opening of the dialog does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TempSettings.h"
#include "registry/CRegistryAccess.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using test::TempSettings;
using Texts = std::vector<std::string>;
Texts Load(const SettingsStore& store) {
  CRegistryAccess registry(store);
  return LoadRecentUrls(registry);
}

bool Save(const SettingsStore& store, const std::string& address) {
  CRegistryAccess registry(store);
  return SaveRecentUrl(registry, address);
}

// Entries 1 to 5 as they stand: the text of each, nothing for a missing one.
std::vector<std::optional<std::string>> Entries(const SettingsStore& store) {
  std::vector<std::optional<std::string>> result;
  for (int n = 1; n <= kRecentUrlCount; ++n) {
    if (store.KeyExists(RecentUrlEntryKey(n))) {
      result.push_back(store.ReadValue(RecentUrlEntryKey(n), "").value_or("<no value>"));
    } else {
      result.push_back(std::nullopt);
    }
  }
  return result;
}

// Writes the entries straight into the store: a text, "<key>" for an entry key without a
// value, nothing for a missing entry.
void Prepare(const TempSettings& temp, const std::vector<std::optional<std::string>>& texts) {
  SettingsStore store = temp.Store();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string key = RecentUrlEntryKey(static_cast<int>(i) + 1);
    if (texts[i] == "<key>") {
      ASSERT_TRUE(store.CreateKey(key));
    } else if (texts[i]) {
      ASSERT_TRUE(store.WriteValue(key, "", *texts[i]));
    }
  }
}

std::string Url(int n) { return "http://u" + std::to_string(n) + ".example/"; }

TEST(RecentUrlStoreTest, TheEntryKeysAreNamedUrl1ToUrl5BelowTheStoreKey) {
  EXPECT_EQ(RecentUrlEntryKey(1), "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 1");
  EXPECT_EQ(RecentUrlEntryKey(5), "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 5");
}

TEST(RecentUrlStoreTest, TheFirstAddressMakesTheKeysOnTheWay) {
  TempSettings temp;
  EXPECT_TRUE(Load(temp.Store()).empty());
  EXPECT_TRUE(Save(temp.Store(), Url(1)));

  for (const char* key : {"SOFTWARE", "Software\\Morvane", "SOFTWARE\\Morvane\\Linkrake\\2.2",
                          "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs",
                          "SOFTWARE\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 1"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(temp.Store().KeyExists(key));
  }
  // The address is the entry key's default value and nothing else is written.
  EXPECT_EQ(temp.Store().ReadValue(RecentUrlEntryKey(1), ""), Url(1));
  EXPECT_EQ(temp.Store().ReadValue(kRecentUrlsKey, ""), std::nullopt);
  QSettings file(QString::fromStdString(temp.File().string()), QSettings::IniFormat);
  EXPECT_EQ(file.allKeys().size(), 1);
}

struct Step {
  std::string address;
  Texts listed;  // what the dialog lists the next time it opens
};

TEST(RecentUrlStoreTest, AddressesFillTheEntriesInOrderAndThenShift) {
  TempSettings temp;
  const Step steps[] = {
      {"", {}},
      {Url(1), {Url(1)}},
      {Url(2), {Url(1), Url(2)}},
      {Url(3), {Url(1), Url(2), Url(3)}},
      {Url(4), {Url(1), Url(2), Url(3), Url(4)}},
      {Url(5), {Url(1), Url(2), Url(3), Url(4), Url(5)}},
      {Url(6), {Url(6), Url(1), Url(2), Url(3), Url(4)}},
      {Url(7), {Url(7), Url(6), Url(1), Url(2), Url(3)}},
      {"", {Url(7), Url(6), Url(1), Url(2), Url(3)}},
      {Url(2), {Url(7), Url(6), Url(1), Url(2), Url(3)}},
      {"HTTP://U3.EXAMPLE/", {Url(7), Url(6), Url(1), Url(2), Url(3)}},
      {"   ", {"   ", Url(7), Url(6), Url(1), Url(2)}},
      {Url(3), {Url(3), "   ", Url(7), Url(6), Url(1)}},
  };
  int number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++number) + ": \"" + step.address + "\"");
    EXPECT_TRUE(Save(temp.Store(), step.address));
    EXPECT_EQ(Load(temp.Store()), step.listed);
  }
}

struct CaseRow {
  const char* label;
  std::string stored;
  std::string entered;
  bool same;  // the entered address counts as the stored one
};

void PrintTo(const CaseRow& row, std::ostream* out) { *out << row.label; }

class RecentUrlCaseTest : public ::testing::TestWithParam<CaseRow> {};

TEST_P(RecentUrlCaseTest, OnlyTheCaseOfAsciiLettersMakesNoDifference) {
  TempSettings temp;
  const CaseRow& row = GetParam();
  Prepare(temp, {"http://first.example/", row.stored});
  const std::string before = temp.FileBytes();

  EXPECT_TRUE(Save(temp.Store(), row.entered));
  if (row.same) {
    // The stored entry keeps its text, its letter case and its place.
    EXPECT_EQ(temp.FileBytes(), before);
    EXPECT_EQ(Load(temp.Store()), (Texts{"http://first.example/", row.stored}));
  } else {
    EXPECT_EQ(Load(temp.Store()), (Texts{"http://first.example/", row.stored, row.entered}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RecentUrlCaseTest,
    ::testing::Values(
        CaseRow{"Same", "http://example.com/Page", "http://example.com/Page", true},
        CaseRow{"Upper", "http://example.com/Page", "HTTP://EXAMPLE.COM/PAGE", true},
        CaseRow{"Lower", "HTTP://Example.COM/Page", "http://example.com/page", true},
        CaseRow{"NonAsciiLetter", "http://\xc3\xa4.example/", "http://\xc3\x84.example/", false},
        CaseRow{"TrailingBlank", "http://example.com/", "http://example.com/ ", false},
        CaseRow{"LeadingBlank", "http://example.com/", " http://example.com/", false},
        CaseRow{"Longer", "http://example.com/", "http://example.com/x", false},
        CaseRow{"Shorter", "http://example.com/x", "http://example.com/", false}),
    [](const ::testing::TestParamInfo<CaseRow>& info) { return std::string(info.param.label); });

TEST(RecentUrlStoreTest, TheComparisonStopsAtTheFirstMissingEntry) {
  TempSettings temp;
  Prepare(temp, {"a", std::nullopt, "b", "c", "d"});
  EXPECT_EQ(Load(temp.Store()), (Texts{"a", "b", "c", "d"}));

  // "b" stands in entry 3, but entry 2 is free and entries after it are not looked at.
  EXPECT_TRUE(Save(temp.Store(), "B"));
  EXPECT_EQ(Entries(temp.Store()),
            (std::vector<std::optional<std::string>>{"a", "B", "b", "c", "d"}));
  // Entry 1 is compared before that.
  EXPECT_TRUE(Save(temp.Store(), "A"));
  EXPECT_EQ(Entries(temp.Store()),
            (std::vector<std::optional<std::string>>{"a", "B", "b", "c", "d"}));
}

TEST(RecentUrlStoreTest, AnEntryWithoutAReadableValueIsListedAsMinusOneAndCarriedByTheShift) {
  TempSettings temp;
  Prepare(temp, {"<key>", Url(2), Url(3), Url(4), Url(5)});
  EXPECT_EQ(Load(temp.Store()), (Texts{"-1", Url(2), Url(3), Url(4), Url(5)}));

  // The unreadable entry equals nothing, not even "-1"; the shift carries "-1" into entry 2.
  EXPECT_TRUE(Save(temp.Store(), "-1"));
  EXPECT_EQ(Entries(temp.Store()),
            (std::vector<std::optional<std::string>>{"-1", "-1", Url(2), Url(3), Url(4)}));
  // Now stored as text, it is an address like any other.
  EXPECT_TRUE(Save(temp.Store(), "-1"));
  EXPECT_EQ(Entries(temp.Store()),
            (std::vector<std::optional<std::string>>{"-1", "-1", Url(2), Url(3), Url(4)}));
}

TEST(RecentUrlStoreTest, AnEntryKeyWithoutAValueCountsAsTaken) {
  TempSettings temp;
  Prepare(temp, {Url(1), "<key>"});
  EXPECT_EQ(Load(temp.Store()), (Texts{Url(1), "-1"}));
  EXPECT_TRUE(Save(temp.Store(), Url(3)));
  EXPECT_EQ(Entries(temp.Store()), (std::vector<std::optional<std::string>>{
                                       Url(1), "<no value>", Url(3), std::nullopt, std::nullopt}));
}

struct LoadRow {
  const char* label;
  std::vector<std::optional<std::string>> entries;
  Texts listed;
};

void PrintTo(const LoadRow& row, std::ostream* out) { *out << row.label; }

class RecentUrlLoadTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(RecentUrlLoadTest, ListsTheEntriesThatExistInTheirOrder) {
  TempSettings temp;
  Prepare(temp, GetParam().entries);
  EXPECT_EQ(Load(temp.Store()), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RecentUrlLoadTest,
    ::testing::Values(
        LoadRow{"Nothing", {}, {}}, LoadRow{"Two", {"a", "b"}, {"a", "b"}},
        LoadRow{"MissingSkipped", {"a", std::nullopt, "c", std::nullopt, "e"}, {"a", "c", "e"}},
        LoadRow{
            "OnlyTheLast", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "e"}, {"e"}},
        LoadRow{"EmptyTextListed", {"a", "", "c"}, {"a", "", "c"}},
        LoadRow{"UnreadableListedAsMinusOne", {"<key>", "b"}, {"-1", "b"}},
        LoadRow{"StoredMinusOneListed", {"-1"}, {"-1"}},
        LoadRow{"SixthEntryNotRead", {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e"}},
        LoadRow{"TextUpToItsNul", {std::string("ab\0cd", 5)}, {"ab"}}),
    [](const ::testing::TestParamInfo<LoadRow>& info) { return std::string(info.param.label); });

TEST(RecentUrlStoreTest, EntriesAreFoundWhateverTheSpellingOfTheirKeys) {
  TempSettings temp;
  ASSERT_TRUE(
      temp.Store().WriteValue("Software\\MORVANE\\linkrake\\2.2\\recent urls\\URL 1", "", "a"));
  ASSERT_TRUE(
      temp.Store().WriteValue("Software\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 0", "", "zero"));
  ASSERT_TRUE(
      temp.Store().WriteValue("Software\\Morvane\\Linkrake\\2.2\\Recent URLs\\url 01", "", "z"));
  EXPECT_EQ(Load(temp.Store()), Texts{"a"});
  EXPECT_TRUE(Save(temp.Store(), "b"));
  EXPECT_EQ(Load(temp.Store()), (Texts{"a", "b"}));
}

// Stores that cannot be written, each made so before the address is saved.
enum class Unwritable { FolderIsAFile, ReadOnlyFolder, ReadOnlyFile };

struct UnwritableRow {
  const char* label;
  Unwritable kind;
  std::vector<std::optional<std::string>> entries;
};

void PrintTo(const UnwritableRow& row, std::ostream* out) { *out << row.label; }

class RecentUrlUnwritableTest : public ::testing::TestWithParam<UnwritableRow> {};

// Run as nobody when the tests run as root, whom permission bits do not bind.
TEST_P(RecentUrlUnwritableTest, SaveReportsTheFailureAndChangesNothing) {
  const UnwritableRow& row = GetParam();
  TempSettings temp;
  Prepare(temp, row.entries);
  const Texts before = Load(temp.Store());
  const int result = test::RunAsUser(temp.Folder(), [&] {
    fs::path folder = temp.Folder();
    switch (row.kind) {
      case Unwritable::FolderIsAFile:
        folder = temp.Folder() / "not-a-folder";
        std::ofstream(folder) << "x";
        break;
      case Unwritable::ReadOnlyFolder:
        fs::permissions(temp.Folder(), fs::perms::owner_read | fs::perms::owner_exec);
        break;
      case Unwritable::ReadOnlyFile:
        fs::permissions(temp.File(), fs::perms::owner_read);
        break;
    }
    if (Save(SettingsStore(folder), "http://new.example/")) return 1;
    if (Load(SettingsStore(folder)) != (row.kind == Unwritable::FolderIsAFile ? Texts{} : before)) {
      return 2;
    }
    // An address stored already needs no writing.
    if (!before.empty() && !Save(SettingsStore(folder), before.front())) {
      return 3;
    }
    fs::permissions(temp.Folder(), fs::perms::owner_all);
    return 0;
  });
  EXPECT_EQ(result, 0) << "1: stored, 2: the list changed, 3: a stored address not found";
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RecentUrlUnwritableTest,
    ::testing::Values(
        UnwritableRow{"FolderIsAFile", Unwritable::FolderIsAFile, {}},
        UnwritableRow{"ReadOnlyFolderEmpty", Unwritable::ReadOnlyFolder, {}},
        UnwritableRow{"ReadOnlyFolderFreeEntry", Unwritable::ReadOnlyFolder, {"a", "b"}},
        UnwritableRow{"ReadOnlyFolderFull", Unwritable::ReadOnlyFolder, {"a", "b", "c", "d", "e"}},
        UnwritableRow{"ReadOnlyFileFull", Unwritable::ReadOnlyFile, {"a", "b", "c", "d", "e"}}),
    [](const ::testing::TestParamInfo<UnwritableRow>& info) {
      return std::string(info.param.label);
    });

TEST(RecentUrlStoreTest, WhileAnotherProgramHoldsTheLockAStoredAddressNeedsNoWriting) {
  TempSettings temp;
  Prepare(temp, {Url(1)});
  QLockFile held(QString::fromStdString(temp.Store().LockFile().string()));
  ASSERT_TRUE(held.tryLock(0));
  const SettingsStore store(temp.Folder(), std::chrono::milliseconds(100));
  EXPECT_EQ(Load(store), Texts{Url(1)});
  EXPECT_TRUE(Save(store, "HTTP://U1.EXAMPLE/"));
  // A new address needs the lock, which stays taken for longer than the wait.
  EXPECT_FALSE(Save(store, Url(2)));
  held.unlock();
  EXPECT_EQ(Load(temp.Store()), Texts{Url(1)});
}

TEST(RecentUrlStoreTest, TwoProgramsRecordingAtOnceLoseNoAddress) {
  // Each round two programs record two addresses each into an empty store, all at once.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempSettings temp;
    const fs::path go = temp.Folder() / "go";
    auto program = [&](const std::string& who) {
      return [&, who] {
        if (!test::WaitForFile(go)) {
          return 2;
        }
        for (const char* n : {"1", "2"}) {
          if (!Save(temp.Store(), "http://" + who + n + ".example/")) {
            return 1;
          }
        }
        return 0;
      };
    };
    const int first = test::StartChild(program("a"));
    const int second = test::StartChild(program("b"));
    std::ofstream(go) << "go";
    EXPECT_EQ(test::WaitChild(first), 0);
    EXPECT_EQ(test::WaitChild(second), 0);

    Texts listed = Load(temp.Store());
    std::ranges::sort(listed);
    EXPECT_EQ(listed, (Texts{"http://a1.example/", "http://a2.example/", "http://b1.example/",
                             "http://b2.example/"}));
  }
}

TEST(RecentUrlStoreTest, AShiftThatFailsPartWayLosesNoAddressThatWouldHaveStayed) {
  TempSettings temp;
  // Entry 1 is longer than the others: once it is to be copied into entry 2, the file must
  // grow, which it may not.
  const std::string longFirst = "http://u1.example/a-much-longer-address-than-the-others/";
  Prepare(temp, {longFirst, Url(2), Url(3), Url(4), Url(5)});
  const auto size = static_cast<rlim_t>(fs::file_size(temp.File()));

  // The child may write no file larger than the store is now.
  const int result = test::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{size, size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    // Longer than the other entries, shorter than entry 1.
    return Save(temp.Store(), "http://u6.example/medium/") ? 1 : 0;
  });
  ASSERT_EQ(result, 0) << "1: stored although the file could not grow";

  // Every address but the oldest, which the shift drops anyway, is still there.
  const Texts listed = Load(temp.Store());
  ASSERT_EQ(listed.size(), 5U);
  for (const std::string& kept : {longFirst, Url(2), Url(3), Url(4)}) {
    SCOPED_TRACE(kept);
    EXPECT_NE(std::ranges::find(listed, kept), listed.end());
  }
}

}  // namespace
}  // namespace linkrake
