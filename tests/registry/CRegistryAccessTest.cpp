// The four registry operations and their results, on the real store in a temporary folder.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>

#include "TempSettings.h"
#include "registry/CRegistryAccess.h"
#include "support/ScopedEnv.h"

namespace linkrake {
namespace {

using test::TempSettings;

// The store the read operations look at.
void Prepare(const TempSettings& temp) {
  // The read cases depend only on these keys, which are written through the store itself rather
  // than through CRegistryAccess. Root\Text holds a default value and a named one. NoValues is a
  // key with no value at all. OnlyNamed has a named value but no default. Empty has an empty
  // default.
  SettingsStore store = temp.Store();
  ASSERT_TRUE(store.WriteValue("Root\\Text", "", "http://Example.com/Page"));
  ASSERT_TRUE(store.WriteValue("Root\\Text", "Named", "named text"));
  ASSERT_TRUE(store.CreateKey("Root\\NoValues"));
  ASSERT_TRUE(store.WriteValue("Root\\OnlyNamed", "Other", "x"));
  ASSERT_TRUE(store.WriteValue("Root\\Empty", "", ""));
  // The explicit length 12 keeps the bytes after the embedded NUL. Built from the literal alone,
  // the string would end at "before".
  ASSERT_TRUE(store.WriteValue("Root\\Nul", "", std::string("before\0after", 12)));
  ASSERT_TRUE(store.WriteValue("Root\\Umlaut", "", "http://\xc3\xa4.example/STRASSE"));
}

// Selects which CRegistryAccess call a row makes. The two ValueEquals ops differ only in the last
// argument: true makes letter case count (CaseMatters) and false ignores it (CaseIgnored).
enum class Op { KeyExists, ValueEqualsCase, ValueEqualsNoCase, Read };

// One table row. path and name are passed through as written. result must hold bool for KeyExists
// and ValueEquals rows and std::string for Read rows, because the test takes it out with std::get,
// which throws if the row holds the other alternative.
struct ReadCase {
  const char* label;
  Op op;
  const char* path;
  const char* name;
  std::string text;                        // what ValueEquals compares
  std::variant<bool, std::string> result;  // truth value, or the text ReadStringValue gives
};

// Lets gtest show only the label when a case fails, instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }

class RegistryReadTest : public ::testing::TestWithParam<ReadCase> {};

// Each case gets a fresh temporary store. The file bytes are taken after Prepare and before the
// call, so the final check covers only the operation under test.
TEST_P(RegistryReadTest, GivesTheResultOfTheTable) {
  TempSettings temp;
  Prepare(temp);
  const std::string before = temp.FileBytes();
  const ReadCase& c = GetParam();
  CRegistryAccess registry(temp.Store());
  switch (c.op) {
    case Op::KeyExists:
      EXPECT_EQ(registry.KeyExists(HKEY_CURRENT_USER, c.path), std::get<bool>(c.result));
      break;
    case Op::ValueEqualsCase:
      EXPECT_EQ(registry.ValueEquals(HKEY_CURRENT_USER, c.path, c.name, c.text, true),
                std::get<bool>(c.result));
      break;
    case Op::ValueEqualsNoCase:
      EXPECT_EQ(registry.ValueEquals(HKEY_CURRENT_USER, c.path, c.name, c.text, false),
                std::get<bool>(c.result));
      break;
    case Op::Read:
      EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, c.path, c.name),
                std::get<std::string>(c.result));
      break;
  }
  // Looking changes nothing.
  EXPECT_EQ(temp.FileBytes(), before);
}

// The same text Prepare writes as the default of Root\Text. TrailingBlankCounts appends one space
// to it, and ReadsDefault expects it back.
const std::string kPage = "http://Example.com/Page";

// Worked outcomes. Path and value-name lookups ignore case ("ROOT\\text", "NAMED"). Root exists
// because writing Root\Text created it. An empty segment ("Root\\\\Text") is not a key. Ignoring
// case folds only ASCII letters: a non-ASCII byte that differs still makes the texts unequal.
// Stored text ends at its NUL, so Root\Nul equals "before". A missing value equals nothing, not
// even "" or "-1", and Read then gives "-1".
INSTANTIATE_TEST_SUITE_P(
    Operations, RegistryReadTest,
    ::testing::Values(
        ReadCase{"KeyExists", Op::KeyExists, "Root\\Text", "", "", true},
        ReadCase{"KeyExistsOtherCase", Op::KeyExists, "ROOT\\text", "", "", true},
        ReadCase{"KeyExistsWithoutValues", Op::KeyExists, "Root\\NoValues", "", "", true},
        ReadCase{"KeyExistsParent", Op::KeyExists, "Root", "", "", true},
        ReadCase{"KeyMissing", Op::KeyExists, "Root\\Missing", "", "", false},
        ReadCase{"KeyBelowMissing", Op::KeyExists, "Missing\\Text", "", "", false},
        ReadCase{"KeyBadPath", Op::KeyExists, "Root\\\\Text", "", "", false},

        ReadCase{"EqualsExactly", Op::ValueEqualsCase, "Root\\Text", "", kPage, true},
        ReadCase{"CaseMatters", Op::ValueEqualsCase, "Root\\Text", "", "http://example.com/page",
                 false},
        ReadCase{"CaseIgnored", Op::ValueEqualsNoCase, "Root\\Text", "", "HTTP://EXAMPLE.COM/PAGE",
                 true},
        ReadCase{"CaseIgnoredLower", Op::ValueEqualsNoCase, "Root\\Text", "",
                 "http://example.com/page", true},
        ReadCase{"CaseIgnoredOtherText", Op::ValueEqualsNoCase, "Root\\Text", "",
                 "http://example.com/pages", false},
        ReadCase{"CaseIgnoredPrefix", Op::ValueEqualsNoCase, "Root\\Text", "",
                 "http://example.com/pag", false},
        ReadCase{"TrailingBlankCounts", Op::ValueEqualsNoCase, "Root\\Text", "", kPage + " ",
                 false},
        ReadCase{"OnlyAsciiLettersFold", Op::ValueEqualsNoCase, "Root\\Umlaut", "",
                 "http://\xc3\x84.example/strasse", false},
        ReadCase{"AsciiFoldsBesideUtf8", Op::ValueEqualsNoCase, "Root\\Umlaut", "",
                 "HTTP://\xc3\xa4.EXAMPLE/strasse", true},
        ReadCase{"NamedValue", Op::ValueEqualsNoCase, "Root\\Text", "NAMED", "Named Text", true},
        ReadCase{"EqualsEmpty", Op::ValueEqualsNoCase, "Root\\Empty", "", "", true},
        ReadCase{"EqualsUpToNul", Op::ValueEqualsCase, "Root\\Nul", "", "before", true},
        ReadCase{"EqualsNotPastNul", Op::ValueEqualsCase, "Root\\Nul", "",
                 std::string("before\0after", 12), false},
        ReadCase{"EqualsNoDefaultValue", Op::ValueEqualsNoCase, "Root\\NoValues", "", "", false},
        ReadCase{"EqualsMinusOneOfUnreadable", Op::ValueEqualsNoCase, "Root\\OnlyNamed", "", "-1",
                 false},
        ReadCase{"EqualsMissingKey", Op::ValueEqualsNoCase, "Root\\Missing", "", "", false},

        ReadCase{"ReadsDefault", Op::Read, "root\\TEXT", "", "", kPage},
        ReadCase{"ReadsNamed", Op::Read, "Root\\Text", "named", "", std::string("named text")},
        ReadCase{"ReadsEmpty", Op::Read, "Root\\Empty", "", "", std::string()},
        ReadCase{"ReadsUpToNul", Op::Read, "Root\\Nul", "", "", std::string("before")},
        ReadCase{"ReadNoValues", Op::Read, "Root\\NoValues", "", "", std::string("-1")},
        ReadCase{"ReadNoDefault", Op::Read, "Root\\OnlyNamed", "", "", std::string("-1")},
        ReadCase{"ReadMissingName", Op::Read, "Root\\Text", "Missing", "", std::string("-1")},
        ReadCase{"ReadMissingKey", Op::Read, "Root\\Missing", "", "", std::string("-1")}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// Writing A\B\C also creates A and A\B, but only C receives a value.
TEST(CRegistryAccessTest, WriteMakesTheKeyWithEveryKeyAboveIt) {
  TempSettings temp;
  CRegistryAccess registry(temp.Store());
  EXPECT_TRUE(registry.WriteStringValue(HKEY_CURRENT_USER, "A\\B\\C", "", "first"));
  EXPECT_TRUE(registry.KeyExists(HKEY_CURRENT_USER, "A"));
  EXPECT_TRUE(registry.KeyExists(HKEY_CURRENT_USER, "A\\B"));
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, "A\\B\\C", ""), "first");
  // The keys above get no values of their own.
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, "A\\B", ""), "-1");

  // The lower-case path reaches the same key, so "second" replaces "first" instead of creating
  // another key. The named value is then stored beside that default.
  EXPECT_TRUE(registry.WriteStringValue(HKEY_CURRENT_USER, "a\\b\\c", "", "second"));
  EXPECT_TRUE(registry.WriteStringValue(HKEY_CURRENT_USER, "A\\B\\C", "Named", "third"));
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, "A\\B\\C", ""), "second");
  // The value name "named" finds the value written as "Named".
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, "A\\B\\C", "named"), "third");
}

// The 12-byte text "kept\0dropped" is stored as "kept". The check reads through the store itself
// rather than through CRegistryAccess.
TEST(CRegistryAccessTest, WriteStoresTheTextUpToItsFirstNul) {
  TempSettings temp;
  CRegistryAccess registry(temp.Store());
  EXPECT_TRUE(
      registry.WriteStringValue(HKEY_CURRENT_USER, "A", "", std::string("kept\0dropped", 12)));
  EXPECT_EQ(temp.Store().ReadValue("A", ""), "kept");
}

// The store's folder path is a regular file. A write fails, and reads behave as for a missing key:
// false and "-1". A path with an empty segment is refused as well.
TEST(CRegistryAccessTest, WriteReportsAStoreThatCannotBeWritten) {
  TempSettings temp;
  const std::filesystem::path notAFolder = temp.Folder() / "file";
  std::ofstream(notAFolder) << "x";
  // The braces matter here. With parentheses, this line would parse as the declaration of a
  // function named registry instead of an object.
  CRegistryAccess registry{SettingsStore(notAFolder)};
  EXPECT_FALSE(registry.WriteStringValue(HKEY_CURRENT_USER, "A", "", "x"));
  EXPECT_FALSE(registry.KeyExists(HKEY_CURRENT_USER, "A"));
  EXPECT_EQ(registry.ReadStringValue(HKEY_CURRENT_USER, "A", ""), "-1");
  EXPECT_FALSE(registry.WriteStringValue(HKEY_CURRENT_USER, "A\\\\B", "", "x")) << "unusable path";
}

// ConfigHome points the user's configuration at the temporary folder. The write made by a
// default-constructed CRegistryAccess therefore lands in the store at home.SettingsFolder(). A
// second default instance then finds the key under a lower-case name.
TEST(CRegistryAccessTest, WithoutAStoreGivenItUsesTheUsersStore) {
  TempSettings temp;
  const testing::ConfigHome home(temp.Folder());
  EXPECT_TRUE(CRegistryAccess().WriteStringValue(HKEY_CURRENT_USER, "A", "", "x"));
  EXPECT_EQ(SettingsStore(home.SettingsFolder()).ReadValue("A", ""), "x");
  EXPECT_TRUE(CRegistryAccess().KeyExists(HKEY_CURRENT_USER, "a"));
}

}  // namespace
}  // namespace linkrake
