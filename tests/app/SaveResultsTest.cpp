// File > Save as... from the main dialog: the save dialog it asks for, the file and format it
// chooses from the name and filter, the bytes it writes, and the failure message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "MainDialogDriver.h"
#include "output/SaveContent.h"
#include "support/PlantedLinks.h"

namespace linkrake::testing {
namespace {

// Links with bytes that mean something in a page or a format string.
constexpr char kPage[] =
    "http://a.example/?q=1&r=2 http://b.example/100%25 http://c.example/<b>\r\n"
    "<a href=\"local.html\">here</a>\r\n";

// Each test queues its actions with OnMainDialog and only then calls dlg.DoModal, which runs them
// inside the dialog; checks placed after DoModal see the files as the dialog left them.
class SaveResultsTest : public ::testing::Test {
 protected:
  // Runs the dialog: opens and searches the page, then `action`.
  void RunAfterSearch(std::function<void(CExtractDlg&)> action) {
    const std::string page = env.dir.Write("page.html", kPage);
    OnMainDialog(env.kit, [&, page](CExtractDlg& d) {
      env.files.Accept(page);
      ChooseMenu(d, ID_FILE_OPEN);
      Click(d, IDC_SEARCH);
      // ASSERT returns from this lambda only, so a search that does not count four links skips
      // action.
      ASSERT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
      // Drops the boxes the search showed, so action sees only the boxes its own steps bring up.
      env.boxes.requests.clear();
      action(d);
    });
    dlg.DoModal();
  }

  WindowFixture env;
  CExtractDlg dlg;
};

// One row of the format table: typed is the name the save dialog returns, filterIndex the 1-based
// filter chosen from the four, written the file expected on disk and format the content expected
// in it.
struct SaveCase {
  const char* name;
  const char* typed;  // the name the user confirms
  int filterIndex;
  const char* written;  // the file that must appear
  SaveFormat format;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFormatTest : public SaveResultsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFormatTest, WritesTheListInTheChosenFormat) {
  const SaveCase& c = GetParam();
  RunAfterSearch([&](CExtractDlg& d) {
    // Typed into the base edit after the search: the page's title takes it as it is now.
    TypeInto(d, IDC_BASE_EDIT, "typed & <base>");
    const std::vector<std::string> shownBefore = ShownLinks(d);
    env.files.Accept(env.dir.File(c.typed), c.filterIndex);
    ChooseMenu(d, ID_FILE_SAVE_RESULTS);

    // Index 0 is the File > Open request made by RunAfterSearch; index 1 is this save.
    ASSERT_EQ(env.files.requests.size(), 2u);
    const FileDialogRequest& request = env.files.requests[1];
    EXPECT_FALSE(request.open);
    const std::vector<std::pair<std::string, std::string>> expectedFilters{
        {"Text files (*.txt)", "*.txt"},
        {"HTML files (*.html)", "*.html"},
        {"GetRight download list (*.txt)", "*.txt"},
        {"All files(*.*)", "*.*"}};
    ASSERT_EQ(request.filters.size(), expectedFilters.size());
    for (std::size_t i = 0; i < expectedFilters.size(); ++i) {
      EXPECT_EQ(request.filters[i].description, expectedFilters[i].first);
      EXPECT_EQ(request.filters[i].pattern, expectedFilters[i].second);
    }

    // A successful save shows no box at all.
    EXPECT_TRUE(env.boxes.requests.empty());
    const std::string written = env.dir.File(c.written);
    ASSERT_TRUE(std::filesystem::exists(written));
    // Only the HTML format carries the base, taken from the edit as typed after the search; the
    // other formats are built with an empty base.
    const std::string base = c.format == SaveFormat::Html ? "typed & <base>" : "";
    EXPECT_EQ(ReadFileBytes(written), SaveContentOf(ShownLinks(d), c.format, base));
    // When an extension is appended, the bare typed name must not also be created.
    if (std::string(c.typed) != c.written) {
      EXPECT_FALSE(std::filesystem::exists(env.dir.File(c.typed)));
    }
    // Saving leaves the window as it was.
    EXPECT_EQ(ShownLinks(d), shownBefore);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
    EXPECT_EQ(TextOf(d, IDC_BASE_EDIT), "typed & <base>");
  });
}

// With no extension typed, the filter picks both the appended extension and the format, and All
// files falls back to .txt and plain text. With an extension typed, the name is kept as it is and
// filters 1 and 2 still pick the format, as page.txt saved under the HTML filter shows, but the
// download-list filter then gives plain text.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveFormatTest,
    ::testing::Values(
        SaveCase{"TextNoExtension", "links", 1, "links.txt", SaveFormat::PlainText},
        SaveCase{"HtmlNoExtension", "links", 2, "links.html", SaveFormat::Html},
        SaveCase{"DownloadListNoExtension", "links", 3, "links.txt", SaveFormat::DownloadList},
        SaveCase{"DownloadFilterWithExtension", "links.txt", 3, "links.txt", SaveFormat::PlainText},
        SaveCase{"AllFilesNoExtension", "links", 4, "links.txt", SaveFormat::PlainText},
        SaveCase{"HtmlFilterTextName", "page.txt", 2, "page.txt", SaveFormat::Html},
        SaveCase{"TextFilterHtmlName", "page.html", 1, "page.html", SaveFormat::PlainText}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(SaveResultsTest, AnHtmlPageShowsTheBaseAndEveryLinkInCrLfLines) {
  RunAfterSearch([&](CExtractDlg& d) {
    // Filter 2 with the bare name out makes out.html.
    env.files.Accept(env.dir.File("out"), 2);
    ChooseMenu(d, ID_FILE_SAVE_RESULTS);
  });
  const std::string bytes = ReadFileBytes(env.dir.File("out.html"));
  // rfind starting at 0 can only match at the start, so this checks a prefix: the title names the
  // base the search used.
  EXPECT_EQ(bytes.rfind("<html> \r\n<head> \r\n<title>Morvane Linkrake results of "
                        "http://www.morvane.example</title> \r\n",
                        0),
            0u)
      << bytes;
  EXPECT_NE(bytes.find("<a href=\"http://www.morvane.example/local.html\">"), std::string::npos);
  // No blank line, and the loop below checks that every LF follows a CR, so every line ends in
  // CRLF.
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    EXPECT_EQ(bytes[at - 1], '\r') << "at byte " << at;
}

TEST_F(SaveResultsTest, CancelledSaveWritesNothing) {
  RunAfterSearch([&](CExtractDlg& d) {
    env.files.Cancel();
    ChooseMenu(d, ID_FILE_SAVE_RESULTS);
    EXPECT_TRUE(env.boxes.requests.empty());
  });
  // Any name other than the page and settings would be a file the cancelled save wrote.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(env.dir.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"page.html", "settings"}));
}

// The message names the file; control characters in its name are shown, not obeyed.
TEST_F(SaveResultsTest, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  // typed is what the dialog returns; shown is how the message must print it, with control
  // characters written as escapes and .txt appended because filter 1 is chosen.
  const struct {
    std::string typed;
    std::string shown;
  } cases[] = {
      {env.dir.File("no-such-folder/links"), env.dir.File("no-such-folder/links")},
      {env.dir.File("no-such-folder/li\x1b]0;T\anks"),
       env.dir.File("no-such-folder/li\\e]0;T\\x07nks")},
      {env.dir.File("no-such-folder/two\nlines"), env.dir.File("no-such-folder/two\\nlines")},
  };
  RunAfterSearch([&](CExtractDlg& d) {
    for (const auto& c : cases) {
      // Boxes add up across cases, so each case starts from none.
      env.boxes.requests.clear();
      env.files.Accept(c.typed, 1);
      ChooseMenu(d, ID_FILE_SAVE_RESULTS);
      EXPECT_EQ(env.boxes.Texts(),
                std::vector<std::string>{"Unable to save contents to selected output file.\n(" +
                                         c.shown + ".txt)"});
      // A failed save leaves the count as the search set it.
      EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
    }
  });
  // A failed save must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(env.dir.File("no-such-folder")));
}

// Saved by root into a folder shared like /tmp, where another user may have planted the name as
// a link to a file of root's: the box says why nothing was written.
TEST_F(SaveResultsTest, ALinkInASharedFolderIsFollowedOnlyWhenItsOwnerIsTheUserOrTheFolders) {
  // Each case plants links.txt in a shared folder as a symbolic link to real, with the owners the
  // case names; followed says whether the save may write through it.
  for (const test::PlantedLink& c : test::PlantedLinkCases()) {
    SCOPED_TRACE(c.label);
    const std::string shared = env.dir.File(std::string("shared-") + c.label);
    const std::string real = shared + ".conf";
    // Starts each case without the target, so it exists only when targetExists writes it.
    std::filesystem::remove(real);
    if (c.targetExists) env.dir.Write(std::filesystem::path(real).filename().string(), "kept\n");
    const std::string link = shared + "/links.txt";
    if (!test::MakeSharedFolder(shared, c.folderOwner) ||
        !test::PlantLink(real, link, c.linkOwner)) {
      // Skipping returns from the whole test, so the remaining cases do not run either.
      GTEST_SKIP() << "giving files to another user takes root";
    }
    RunAfterSearch([&](CExtractDlg& d) {
      // The bare name links under filter 1 becomes links.txt, the planted link.
      env.files.Accept(shared + "/links", 1);
      ChooseMenu(d, ID_FILE_SAVE_RESULTS);
      if (c.followed) {
        EXPECT_TRUE(env.boxes.requests.empty());
        EXPECT_EQ(ReadFileBytes(real), SaveContentOf(ShownLinks(d), SaveFormat::PlainText, ""));
      } else {
        EXPECT_EQ(env.boxes.Texts(),
                  std::vector<std::string>{
                      "Unable to save contents to selected output file.\n(" + link +
                      ")\nThe file is a symbolic link owned by another user in a shared folder."});
        // A refused save neither creates the target nor changes its bytes.
        EXPECT_EQ(std::filesystem::exists(real), c.targetExists);
        if (c.targetExists) {
          EXPECT_EQ(ReadFileBytes(real), "kept\n");
        }
      }
    });
    // The link itself stays in place whether or not it was followed.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
}

TEST_F(SaveResultsTest, AnEmptyListStillMakesTheFile) {
  // No search runs here, so the list is empty when the save is chosen.
  OnMainDialog(env.kit, [&](CExtractDlg& d) {
    env.files.Accept(env.dir.File("empty"), 3);
    ChooseMenu(d, ID_FILE_SAVE_RESULTS);
  });
  dlg.DoModal();
  const std::string written = env.dir.File("empty.txt");
  ASSERT_TRUE(std::filesystem::exists(written));
  // Filter 3 with the bare name empty gives empty.txt, created even with zero bytes.
  EXPECT_EQ(ReadFileBytes(written), "");
  EXPECT_TRUE(env.boxes.requests.empty());
}

}  // namespace
}  // namespace linkrake::testing
