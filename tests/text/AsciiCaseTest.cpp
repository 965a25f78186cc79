// Letter case is ignored for A-Z only: other bytes, UTF-8 and Latin-1 letters among them, must
// match exactly.
#include <gtest/gtest.h>

#include <string>

#include "text/AsciiCase.h"

namespace linkrake {
namespace {

TEST(AsciiCase, FoldsOnlyTheLettersAToZ) {
  EXPECT_EQ(FoldAsciiCase("Recent URLs\\URL 1"), "recent urls\\url 1");
  EXPECT_EQ(FoldAsciiCase("\xC3\x84\xC4@[`{"), "\xC3\x84\xC4@[`{");
}

TEST(AsciiCase, ComparesAndMatchesPrefixesIgnoringOnlyAsciiCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"HTTP://A.Example/", "http://a.example/", true},
      {"LOCATION:", "Location:", true},
      {"I", "i", true},
      {"\xC4", "\xE4", false},          // Latin-1 Ä and ä
      {"\xC3\x84", "\xC3\xA4", false},  // UTF-8 Ä and ä
      {"@", "`", false},                // one apart from A and a in the table
      {"http://a", "http://a/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.a + " and more", c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_FALSE(StartsWithIgnoringAsciiCase("Loc", "Location:"));
  EXPECT_TRUE(StartsWithIgnoringAsciiCase("anything", ""));
}

}  // namespace
}  // namespace linkrake
