// The string table and the icon, as the program loads them.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>

#include "res/Icons.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace linkrake {
namespace {

// The id to load and the exact text LoadResourceString must return for it.
struct StringCase {
  int id;
  std::string text;
};

// Each row of kStrings runs as its own instance of the test below.
class StringTable : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTable, HoldsTheTextExactly) {
  EXPECT_EQ(LoadResourceString(GetParam().id), GetParam().text);
}

// Ids with text come first; the last four have none and must read back as the empty text.
const StringCase kStrings[] = {
    {101, "&About Linkrake..."},
    {32771, "About Linkrake"},
    {32772, "General help on topics"},
    {32774, "Save file as ..."},
    {32775, "Open an URL to analyze"},
    {32778, "Uninstall the program"},
    {57601, "Open file"},
    {57616, "Open this document"},
    // Ids without a string read as the empty text.
    {0, ""},
    {32777, ""},
    {57670, ""},
    {102, ""},
};

// Instances are named Id followed by the number, so each id may appear in kStrings only once.
INSTANTIATE_TEST_SUITE_P(Resources, StringTable, ::testing::ValuesIn(kStrings),
                         [](const ::testing::TestParamInfo<StringCase>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

// The main frame icon must load at 32 by 32 with a small palette, and other ids must load as null.
TEST(Icons, MainFrameIconIs32By32AndTheOnlyOne) {
  const QPixmap pixmap = LoadIconPixmap(IDR_MAINFRAME);
  ASSERT_FALSE(pixmap.isNull());
  EXPECT_EQ(pixmap.size(), QSize(32, 32));
  const QImage image = pixmap.toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  EXPECT_LE(colours.size(), 17u);  // sixteen colours, and transparency
  // At least two values, so the image is not one flat colour.
  EXPECT_GT(colours.size(), 1u);
  EXPECT_TRUE(LoadIconPixmap(129).isNull());
  EXPECT_TRUE(LoadIconPixmap(0).isNull());
}

}  // namespace
}  // namespace linkrake
