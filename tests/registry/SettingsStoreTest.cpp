// The registry's key and value semantics over QSettings, always read back through a fresh store
// object so that every check goes through the file on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempSettings.h"
#include "registry/SettingsStore.h"

namespace linkrake {
namespace {

using test::TempSettings;

// Lookups fold ASCII case, so both writes land in one chain of keys: the mixed-case "...\sub" path
// exists, and value name "A" finds the value written as "a".
TEST(SettingsStoreTest, KeyPathsIgnoreTheCaseOfAsciiLetters) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("SOFTWARE\\Morvane\\Linkrake", "a", "1"));
  ASSERT_TRUE(temp.Store().WriteValue("software\\MORVANE\\linkrake\\Sub", "b", "2"));

  struct Case {
    const char* path;
    bool exists;
  };
  const Case cases[] = {
      {"SOFTWARE\\Morvane\\Linkrake", true},
      {"Software\\Morvane\\Linkrake", true},
      {"sOfTwArE\\mOrVaNe\\LINKRAKE\\sub", true},
      {"Software\\Morvane\\Linkrake\\Other", false},
      {"Software\\Morvan", false},
  };
  // SCOPED_TRACE tags any failure with the path being checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(temp.Store().KeyExists(c.path), c.exists);
  }
  EXPECT_EQ(temp.Store().ReadValue("software\\morvane\\linkrake", "A"), "1");
}

// Only plain ASCII letters fold. The multi-byte "Ä" and "ä" differ, so the lower-case path misses.
// "ß" is not expanded, so "STRASSE" misses. "STRAßE" still matches because only t, r, a, s and e
// changed case.
TEST(SettingsStoreTest, OnlyAsciiLettersAreFoldedInKeyNames) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().CreateKey("Ärger\\Straße"));
  EXPECT_TRUE(temp.Store().KeyExists("Ärger\\STRAßE"));
  EXPECT_FALSE(temp.Store().KeyExists("ärger\\Straße"));
  EXPECT_FALSE(temp.Store().KeyExists("Ärger\\STRASSE"));
}

// CreateKey alone, with no value written, must make the key and each ancestor visible. Its default
// value still reads as absent.
TEST(SettingsStoreTest, AKeyWithoutValuesExistsWithEveryKeyAboveIt) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().CreateKey("A\\B\\C"));
  for (const char* path : {"A", "a\\b", "A\\B\\C"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(temp.Store().KeyExists(path));
  }
  EXPECT_FALSE(temp.Store().KeyExists("A\\B\\C\\D"));
  EXPECT_EQ(temp.Store().ReadValue("A\\B\\C", ""), std::nullopt);
}

// The empty name is the default value and stays apart from a value named "@". "Name" and "NAME"
// fold to one value, so the later write wins and "name" reads "named again".
TEST(SettingsStoreTest, TheDefaultValueStandsApartFromNamedValues) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("Key", "", "the default"));
  ASSERT_TRUE(temp.Store().WriteValue("Key", "@", "named at"));
  ASSERT_TRUE(temp.Store().WriteValue("Key", "Name", "named"));
  ASSERT_TRUE(temp.Store().WriteValue("Key", "NAME", "named again"));
  // Named like the entries the store keeps of its own.
  ASSERT_TRUE(temp.Store().WriteValue("Key", "Default", "named default"));
  ASSERT_TRUE(temp.Store().WriteValue("Key", "Key", "named key"));

  struct Case {
    const char* name;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {"", "the default"},          {"@", "named at"},    {"name", "named again"},
      {"DEFAULT", "named default"}, {"key", "named key"}, {"Other", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(temp.Store().ReadValue("KEY", c.name), c.data);
  }
  // Values named like the store's own entries must not turn into subkeys.
  EXPECT_FALSE(temp.Store().KeyExists("Key\\Default"));
  EXPECT_FALSE(temp.Store().KeyExists("Key\\Key"));
}

// One payload for the byte round-trip test; the label names the gtest instance.
struct BytesCase {
  const char* label;
  std::string bytes;
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.label; }

class SettingsBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SettingsBytesTest, DataAndNamesComeBackByteForByte) {
  TempSettings temp;
  const std::string& bytes = GetParam().bytes;
  ASSERT_TRUE(temp.Store().WriteValue("Data", "", bytes));
  // A value name may hold anything but a slash; a key name neither control bytes nor the
  // separator.
  std::string valueName = "v";
  std::string keyName = "k";
  // Derives names from the payload. The value name drops only '/', while the key name also drops
  // bytes below 0x20, DEL and backslash. Example: "one\ntwo" gives value name "vone\ntwo" and key
  // name "konetwo".
  for (const char c : bytes) {
    valueName += c == '/' ? std::string() : std::string(1, c);
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && c != '\\' && c != '/') {
      keyName += c;
    }
  }
  // The same payload is stored three ways: as the default value, under a derived value name and in
  // a subkey with a derived name.
  ASSERT_TRUE(temp.Store().WriteValue("Data", valueName, bytes));
  ASSERT_TRUE(temp.Store().WriteValue("Data\\" + keyName, "", bytes));
  // Something else written afterwards must not disturb what is there.
  ASSERT_TRUE(temp.Store().WriteValue("Other", "x", "y"));

  // Each read goes through a fresh store, so every byte must survive the file on disk.
  EXPECT_EQ(temp.Store().ReadValue("Data", ""), bytes);
  EXPECT_EQ(temp.Store().ReadValue("Data", valueName), bytes);
  EXPECT_EQ(temp.Store().ReadValue("Data\\" + keyName, ""), bytes);
  EXPECT_TRUE(temp.Store().KeyExists("Data\\" + keyName));
}

// Builds a 256-byte string holding bytes 0 to 255 in order, NUL included, for the EveryByte case.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    bytes += static_cast<char>(b);
  }
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SettingsBytesTest,
    ::testing::Values(BytesCase{"Empty", ""},
                      BytesCase{"Address", "http://example.com/a b?c=d&e#f"},
                      BytesCase{"LineBreaks", "one\ntwo\r\nthree\r"},
                      BytesCase{"NulInside", std::string("before\0after", 12)},
                      BytesCase{"QuotesAndBackslashes", "C:\\dir\\\"x\" \\x41 \\"},
                      BytesCase{"Utf8",
                                "Gr\xc3\xbc\xc3\x9f"
                                "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac"},
                      BytesCase{"HighBytes", "\x80\x9f\xa0\xfe\xff"},
                      BytesCase{"LooksLikeTheFormat", "[Key]\nx=\"y\"\n;c\n@ByteArray(z), w"},
                      BytesCase{"EveryByte", AllBytes()}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.label); });

// Paths with an empty segment (leading, trailing or doubled backslash), a control byte or a slash
// are refused by all four calls. "A" exists first, so a refusal cannot come from a missing parent.
TEST(SettingsStoreTest, UnusablePathsAreRefused) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().CreateKey("A"));
  for (const std::string path : {"\\A", "A\\", "A\\\\B", "A\\B\x01", "A\\\nB", "A/B", "A\\B/C"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(temp.Store().CreateKey(path));
    EXPECT_FALSE(temp.Store().WriteValue(path, "", "x"));
    EXPECT_FALSE(temp.Store().KeyExists(path));
    EXPECT_EQ(temp.Store().ReadValue(path, ""), std::nullopt);
  }
  // A slash is refused in value names too. The check on "A\B" then confirms that none of the
  // failed calls created a key.
  EXPECT_FALSE(temp.Store().WriteValue("A", "x/y", "z")) << "a slash in a value name";
  EXPECT_FALSE(temp.Store().KeyExists("A\\B"));
}

// DeleteTree matches the path case-insensitively and removes the key with its whole subtree. The
// sibling "A\BB", which shares the prefix, must survive, and so must the value named "b" in the
// parent.
TEST(SettingsStoreTest, DeleteTreeTakesTheKeyWithEverythingBelowItAndNothingElse) {
  TempSettings temp;
  ASSERT_TRUE(temp.Store().WriteValue("A", "kept", "1"));
  ASSERT_TRUE(temp.Store().WriteValue("A", "b", "a value named like the key"));
  ASSERT_TRUE(temp.Store().WriteValue("A\\B", "", "gone"));
  ASSERT_TRUE(temp.Store().WriteValue("A\\B\\C\\D", "x", "gone"));
  ASSERT_TRUE(temp.Store().CreateKey("A\\B\\E"));
  ASSERT_TRUE(temp.Store().WriteValue("A\\BB", "", "kept"));
  ASSERT_TRUE(temp.Store().CreateKey("Z"));

  EXPECT_TRUE(temp.Store().DeleteTree("a\\b"));

  struct Case {
    const char* path;
    bool exists;
  };
  const Case cases[] = {
      {"A", true},        {"A\\B", false}, {"A\\B\\C", false}, {"A\\B\\C\\D", false},
      {"A\\B\\E", false}, {"A\\BB", true}, {"Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(temp.Store().KeyExists(c.path), c.exists);
  }
  EXPECT_EQ(temp.Store().ReadValue("A", "kept"), "1");
  EXPECT_EQ(temp.Store().ReadValue("A", "b"), "a value named like the key");
  EXPECT_EQ(temp.Store().ReadValue("A\\BB", ""), "kept");

  // The key above stays, as in the registry, also when the deleted key was all it held.
  ASSERT_TRUE(temp.Store().WriteValue("Y\\Only", "", "gone"));
  EXPECT_TRUE(temp.Store().DeleteTree("Y\\Only"));
  EXPECT_TRUE(temp.Store().KeyExists("Y"));
  EXPECT_FALSE(temp.Store().KeyExists("Y\\Only"));

  // Deleting what is not there is no failure; the root cannot be deleted.
  EXPECT_TRUE(temp.Store().DeleteTree("A\\B"));
  EXPECT_TRUE(temp.Store().DeleteTree("Nothing\\Here"));
  EXPECT_FALSE(temp.Store().DeleteTree(""));
  EXPECT_TRUE(temp.Store().KeyExists("Z"));
}

}  // namespace
}  // namespace linkrake
