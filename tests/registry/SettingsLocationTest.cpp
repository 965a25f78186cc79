// Where the user's store lives: the configuration folder of the desktop's rules, or the folder a
// process moved it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "registry/SettingsLocation.h"
#include "registry/SettingsStore.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for the length of a test.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      saved_ = old;
    }
    Set(value);
  }
  ~EnvGuard() { Set(saved_); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> saved_;
};

struct LocationCase {
  const char* label;
  std::optional<std::string> xdgConfigHome;  // relative to the test's folder when not absolute
  bool xdgIsAbsolute;
  std::string expected;  // relative to the test's folder
};

void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.label; }

class SettingsLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocationTest, FollowsXdgConfigHomeElseTheHomeFolder) {
  const testing::TempDir dir;
  const LocationCase& c = GetParam();
  std::optional<std::string> xdg = c.xdgConfigHome;
  if (xdg && c.xdgIsAbsolute) {
    xdg = (dir.Path() / *xdg).string();
  }
  const EnvGuard home("HOME", (dir.Path() / "home").string());
  const EnvGuard config("XDG_CONFIG_HOME", xdg);
  SetDefaultSettingsFolder({});

  EXPECT_EQ(DefaultSettingsFolder(), dir.Path() / c.expected);

  // The store made without a folder really writes there.
  ASSERT_TRUE(SettingsStore().WriteValue("Software\\Morvane", "", "here"));
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / c.expected / kSettingsFileName));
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

TEST(SettingsLocationOverrideTest, AProcessCanMoveItsStoreAndComeBack) {
  const testing::TempDir dir;
  const EnvGuard config("XDG_CONFIG_HOME", (dir.Path() / "xdg").string());
  const fs::path elsewhere = dir.Path() / "elsewhere";
  SetDefaultSettingsFolder(elsewhere);
  ASSERT_TRUE(SettingsStore().WriteValue("Software\\Morvane", "", "moved"));
  SetDefaultSettingsFolder({});
  ASSERT_TRUE(SettingsStore().WriteValue("Software\\Morvane", "", "back"));
  EXPECT_EQ(SettingsStore(elsewhere).ReadValue("Software\\Morvane", ""), "moved");
  EXPECT_EQ(SettingsStore(dir.Path() / "xdg" / "Morvane").ReadValue("Software\\Morvane", ""),
            "back");
}

}  // namespace
}  // namespace linkrake
