// The main menu, the string table and the icon, as the program shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "res/Icons.h"
#include "res/MenuTemplate.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace linkrake {
namespace {

// One expected entry of a popup. The loop below compares its text and id with the loaded item; an
// empty text stands for a separator, whose id must be 0.
struct Item {
  std::string text;  // "" for a separator
  int id;
};

// One expected top-level popup: its caption and, in order, the entries it must hold.
struct Popup {
  std::string text;
  std::vector<Item> items;
};

// Walks the loaded main menu against the table. It checks the popup count, each popup's kind and
// caption, then each entry's kind, text and id, and that no entry nests items.
TEST(MainMenu, PopupsItemsAndCommandIdsAreAsDrawn) {
  // Three popups in menu order; the & before a letter is part of the stored text, so the texts are
  // compared as stored.
  const std::vector<Popup> expected{
      {"&File", {{"&Open...", 57601}, {"&Save as...", 32774}, {"", 0}, {"&Exit", 32777}}},
      {"H&TML", {{"&Open URL...", 32775}}},
      {"&Help", {{"&General help", 32772}, {"&About Linkrake", 32771}, {"&Uninstall", 32778}}},
  };
  // FindMenuTemplate gives a pointer, null for an id it has no template for, as the last two
  // checks show.
  const MenuTemplate* menu = FindMenuTemplate(IDR_MAIN_MENU);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->id, 131);
  // ASSERT rather than EXPECT: the indexing below relies on the counts matching.
  ASSERT_EQ(menu->items.size(), expected.size());
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const MenuItemTemplate& popup = menu->items[p];
    // Failures in the inner loop are labelled with the popup's caption.
    SCOPED_TRACE(expected[p].text);
    EXPECT_EQ(popup.kind, MenuItemTemplate::Kind::Popup);
    EXPECT_EQ(popup.text, expected[p].text);
    ASSERT_EQ(popup.items.size(), expected[p].items.size());
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
      const Item& e = expected[p].items[i];
      const MenuItemTemplate& item = popup.items[i];
      // The expected kind follows from the text: empty means Separator, anything else Command. The
      // index is streamed so a failure names the entry.
      EXPECT_EQ(item.kind, e.text.empty() ? MenuItemTemplate::Kind::Separator
                                          : MenuItemTemplate::Kind::Command)
          << i;
      EXPECT_EQ(item.text, e.text);
      EXPECT_EQ(item.id, e.id) << e.text;
      // Entries are leaves: none may hold a submenu.
      EXPECT_TRUE(item.items.empty());
    }
  }
  // Ids without a menu, 130 and 0, both give null.
  EXPECT_EQ(FindMenuTemplate(130), nullptr);
  EXPECT_EQ(FindMenuTemplate(0), nullptr);
}

// Pins each command constant to the number the menu table above expects, so the menu and the code
// keyed on these constants cannot drift apart unnoticed.
TEST(MainMenu, CommandIdsAreTheOnesTheHandlersUse) {
  EXPECT_EQ(ID_FILE_OPEN, 57601);
  EXPECT_EQ(ID_FILE_SAVE_RESULTS, 32774);
  EXPECT_EQ(ID_FILE_EXIT, 32777);
  EXPECT_EQ(ID_HTML_OPEN_URL, 32775);
  EXPECT_EQ(ID_HELP_GENERAL, 32772);
  EXPECT_EQ(ID_HELP_ABOUT, 32771);
  EXPECT_EQ(ID_HELP_UNINSTALL, 32778);
  EXPECT_EQ(ID_HELP, 57670);
  EXPECT_EQ(IDM_ABOUTBOX, 16u);
  EXPECT_EQ(IDS_ABOUTBOX, 101);
}

// One row of the string check: the id to load and the exact text expected.
struct StringCase {
  int id;
  std::string text;
};

// Parameterised fixture; each row of kStrings runs as its own test instance.
class StringTable : public ::testing::TestWithParam<StringCase> {};

// The comparison is exact: ampersands, dots and spaces are all part of the expected text.
TEST_P(StringTable, HoldsTheTextExactly) {
  EXPECT_EQ(LoadResourceString(GetParam().id), GetParam().text);
}

// Ids with text come first, then ids that must load as the empty text. 32777 is a menu command id
// with no string of its own.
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

// Names each instance after its id, such as Id101, so each id may appear in kStrings only once.
INSTANTIATE_TEST_SUITE_P(Resources, StringTable, ::testing::ValuesIn(kStrings),
                         [](const ::testing::TestParamInfo<StringCase>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

// Loads the main frame icon, checks its size, and counts distinct pixel values to bound it to a
// small palette. An id without an icon must give a null result.
TEST(Icons, MainFrameIconIs32By32AndTheOnlyOne) {
  const QPixmap pixmap = LoadIconPixmap(IDR_MAINFRAME);
  // ASSERT: the size and pixel checks below mean nothing on a null pixmap.
  ASSERT_FALSE(pixmap.isNull());
  EXPECT_EQ(pixmap.size(), QSize(32, 32));
  // Pixels are read from a QImage, so the pixmap is converted first.
  const QImage image = pixmap.toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  EXPECT_LE(colours.size(), 17u);  // sixteen colours, and transparency
  // More than one value rules out an image of one flat colour, such as all transparent.
  EXPECT_GT(colours.size(), 1u);
  EXPECT_FALSE(LoadIconResource(IDR_MAINFRAME).isNull());
  EXPECT_TRUE(LoadIconPixmap(129).isNull());
  EXPECT_TRUE(LoadIconResource(0).isNull());
}

}  // namespace
}  // namespace linkrake
