// Where the user's store lives: the configuration folder of the desktop's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "registry/SettingsStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;

// One environment to set up and the folder it must produce; expected is joined onto the test's
// temporary folder, so each case checks a path the test itself owns.
struct LocationCase {
  const char* label;
  std::optional<std::string> xdgConfigHome;  // relative to the test's folder when not absolute
  // When true the XDG value is joined onto the temporary folder before it is set; when false it is
  // set as written, so "relative/cfg" stays relative and, as its expected value shows, gives way
  // to HOME.
  bool xdgIsAbsolute;
  std::string expected;  // relative to the test's folder
};

// Lets gtest show the label in failure messages instead of the struct's raw bytes.
void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.label; }

class SettingsLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocationTest, FollowsXdgConfigHomeElseTheHomeFolder) {
  const testing::TempDir dir;
  const LocationCase& c = GetParam();
  std::optional<std::string> xdg = c.xdgConfigHome;
  // Example: "xdg" with true becomes <tmp>/xdg, and the expected folder is <tmp>/xdg/ plus the
  // leaf.
  if (xdg && c.xdgIsAbsolute) {
    xdg = (dir.Path() / *xdg).string();
  }
  // HOME is pointed into the temporary folder in every case, so the fallback cases resolve to
  // <tmp>/home/.config rather than the real home.
  const testing::ScopedEnv home("HOME", (dir.Path() / "home").string());
  const testing::ScopedEnv config("XDG_CONFIG_HOME", xdg);

  EXPECT_EQ(DefaultSettingsFolder(), dir.Path() / c.expected);

  // The store made without a folder really writes there.
  ASSERT_TRUE(SettingsStore().WriteValue("Software\\Morvane", "", "here"));
  // The file showing up under the expected folder proves that a store built without a folder uses
  // the same location that DefaultSettingsFolder reports.
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / c.expected / kSettingsFileName));
  // Reads through a store given the folder explicitly, with the path in other letter case, so the
  // value must come from that same file.
  EXPECT_EQ(SettingsStore(dir.Path() / c.expected).ReadValue("software\\morvane", ""), "here");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsLocationTest,
    ::testing::Values(LocationCase{"XdgConfigHome", "xdg", true, "xdg/Morvane"},
                      LocationCase{"NoXdgConfigHome", std::nullopt, false, "home/.config/Morvane"},
                      LocationCase{"EmptyXdgConfigHome", "", false, "home/.config/Morvane"},
                      LocationCase{"RelativeXdgConfigHome", "relative/cfg", false,
                                   "home/.config/Morvane"}),
    [](const ::testing::TestParamInfo<LocationCase>& info) {
      return std::string(info.param.label);
    });

}  // namespace
}  // namespace linkrake
