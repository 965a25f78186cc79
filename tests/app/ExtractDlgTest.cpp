// The main dialog through its own widgets: start states, File > Open, the search with its
// options, and the ways the dialog ends.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeView>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "MainDialogDriver.h"
#include "extract/MemoryBudget.h"
#include "extract/Messages.h"
#include "framework/FileDialog.h"
#include "product/Product.h"

namespace linkrake::testing {
namespace {

using Links = std::vector<std::string>;

// Relative anchors take the base; http:// and ftp:// links stand as they are; a.example twice.
constexpr char kPage[] =
    "<a href=\"page.html\">p</a>\r\n"
    "see http://b.example/ and http://a.example/ here\r\n"
    "again http://a.example/ and ftp://f.example/x.zip done\r\n";
// The relative anchor "page.html" is joined to the base the edit shows after File > Open,
// kMakerSite, giving kMakerSite + "/page.html".
const std::string kBaseLink = std::string(kMakerSite) + "/page.html";

void WriteFile(const std::string& path, const std::string& bytes) {
  // Writes through a temporary stream in binary mode so "\r\n" stays as given; open or write
  // errors are not checked.
  std::ofstream(path, std::ios::binary) << bytes;
}

class ExtractDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog with `action` and returns its end code.
  int Run(std::function<void(CExtractDlg&)> action) {
    OnMainDialog(env.kit, std::move(action));
    return dlg.DoModal();
  }
  // File > Open answered with `path`.
  void Open(CExtractDlg& d, const std::string& path) {
    // The file dialog's answer is queued before the command that asks for it.
    env.files.Accept(path);
    ChooseMenu(d, ID_FILE_OPEN);
  }

  // `env` is declared before `dlg`, so it is built first and destroyed last.
  WindowFixture env;
  CExtractDlg dlg;
};

TEST_F(ExtractDlgTest, StartsWithTheControlsInTheirFirstStates) {
  Run([&](CExtractDlg& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Linkrake 2.2");
    EXPECT_FALSE(IsEnabled(d, IDC_SEARCH));
    EXPECT_FALSE(IsEnabled(d, IDC_BASE_EDIT));
    // The base edit shows "-" until a file has been opened.
    EXPECT_EQ(TextOf(d, IDC_BASE_EDIT), "-");
    EXPECT_EQ(TextOf(d, IDC_BASE_LABEL), "Base location:");
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "0");
    EXPECT_TRUE(IsChecked(d, IDC_OPT_ALL));
    for (int id : {IDC_OPT_AHREF, IDC_OPT_HTTP, IDC_OPT_FTP, IDC_REMOVE_LINES})
      EXPECT_FALSE(IsChecked(d, id)) << id;
    EXPECT_TRUE(IsChecked(d, IDC_REMOVE_DUPS));
    EXPECT_TRUE(IsEnabled(d, IDC_EXCLUDE_EDIT));
    EXPECT_EQ(TextOf(d, IDC_EXCLUDE_EDIT), "");
    EXPECT_EQ(ListModel(d).rowCount(), 0);
    // The bar starts empty, at 0 of 0 to 100, until a search sets its own range.
    auto* bar = d.GetDlgItem<QProgressBar>(IDC_PROGRESS);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(std::make_tuple(bar->minimum(), bar->maximum(), bar->value()),
              std::make_tuple(0, 100, 0));
    EXPECT_FALSE(d.windowIcon().isNull());
    // The temporary file sits in a private folder of this window's own inside the user's
    // temporary folder, which this test moved.
    const std::filesystem::path temp = env.TempFilePath();
    EXPECT_EQ(temp.filename(), kTempFileName);
    // The grandparent is the test's own folder, which stands in for the user's temporary folder.
    EXPECT_EQ(temp.parent_path().parent_path(), env.dir.Path());
    EXPECT_TRUE(temp.parent_path().filename().string().starts_with("linkrake-")) << temp;
    // Masking with perms::all drops non-permission bits; the folder must then grant exactly owner
    // read, write and execute (0700).
    EXPECT_EQ(
        std::filesystem::status(temp.parent_path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    // The text member is not the edit's "-" until the next exchange.
    EXPECT_EQ(BaseMember(d), "");
  });
  // Checked after Run: starting and ending the dialog raised no message box.
  EXPECT_TRUE(env.boxes.requests.empty());
}

TEST_F(ExtractDlgTest, FileOpenCancelledChangesNothing) {
  Run([&](CExtractDlg& d) {
    env.files.Cancel();
    ChooseMenu(d, ID_FILE_OPEN);
    // A cancelled dialog still counts as one request.
    ASSERT_EQ(env.files.requests.size(), 1u);
    EXPECT_FALSE(IsEnabled(d, IDC_SEARCH));
    EXPECT_FALSE(IsEnabled(d, IDC_BASE_EDIT));
    EXPECT_EQ(TextOf(d, IDC_BASE_EDIT), "-");
  });
}

TEST_F(ExtractDlgTest, FileOpenTakesAnyNameAndReadiesTheSearch) {
  const std::string missing = env.dir.File("not-yet-there.html");
  Run([&](CExtractDlg& d) {
    // Text typed before File > Open is never read into the member, so the open's rewrite of the
    // edits discards it.
    TypeInto(d, IDC_EXCLUDE_EDIT, "typed but never read back");
    Open(d, missing);
    ASSERT_EQ(env.files.requests.size(), 1u);
    const FileDialogRequest& request = env.files.requests[0];
    EXPECT_TRUE(request.open);
    // Three filters, in this order, each with its own description and pattern.
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[0].description, "Text files (*.txt)");
    EXPECT_EQ(request.filters[0].pattern, "*.txt");
    EXPECT_EQ(request.filters[1].description, "HTML files (*.html, *.htm)");
    EXPECT_EQ(request.filters[1].pattern, "*.htm*");
    EXPECT_EQ(request.filters[2].description, "All files(*.*)");
    EXPECT_EQ(request.filters[2].pattern, "*.*");

    EXPECT_TRUE(IsEnabled(d, IDC_SEARCH));
    EXPECT_TRUE(IsEnabled(d, IDC_BASE_EDIT));
    EXPECT_EQ(TextOf(d, IDC_BASE_EDIT), kMakerSite);
    EXPECT_EQ(TextOf(d, IDC_BASE_LABEL), "Base location:");
    // Both edits are rewritten from their members.
    EXPECT_EQ(TextOf(d, IDC_EXCLUDE_EDIT), "");
    // The search reads the file chosen, once it is there.
    WriteFile(missing, "http://chosen.example/\r\n");
    Click(d, IDC_SEARCH);
    EXPECT_EQ(ShownLinks(d), Links{"http://chosen.example/"});
  });
}

// One search setup: the option radio to check, the two check boxes, the exclusion pattern, and the
// links expected in the list in the order shown.
struct SearchCase {
  const char* name;
  int radio;
  bool removeDups;
  bool removeLines;
  const char* exclude;
  Links expected;
};
// Lets gtest print a case by its name instead of its raw bytes on failure.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchOptionsTest : public ExtractDlgTest,
                          public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchOptionsTest, ListsWhatTheOptionsLeave) {
  const SearchCase& c = GetParam();
  const std::string page = env.dir.Write("page.html", kPage);
  Run([&](CExtractDlg& d) {
    Open(d, page);
    SetChecked(d, c.radio, true);
    SetChecked(d, IDC_REMOVE_DUPS, c.removeDups);
    SetChecked(d, IDC_REMOVE_LINES, c.removeLines);
    TypeInto(d, IDC_EXCLUDE_EDIT, c.exclude);
    // While the closing message is up, the list and the count are already complete.
    env.boxes.onShow = [&](const MessageBoxRequest&) {
      EXPECT_EQ(ShownLinks(d), c.expected);
      EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), std::to_string(c.expected.size()));
    };
    Click(d, IDC_SEARCH);
    // Reset so the callback, which captures this action's locals, is not called by a later box.
    env.boxes.onShow = nullptr;

    EXPECT_EQ(env.boxes.Texts(), std::vector<std::string>{std::string(kDoneMessage)});
    EXPECT_EQ(ShownLinks(d), c.expected);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), std::to_string(c.expected.size()));
    auto* bar = d.GetDlgItem<QProgressBar>(IDC_PROGRESS);
    ASSERT_NE(bar, nullptr);
    // The bar's range ends at 30000, and a finished search leaves it full.
    EXPECT_EQ(bar->maximum(), 30000);
    EXPECT_EQ(bar->value(), 30000);
    QAbstractItemModel& model = ListModel(d);
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString().toStdString(), "Address");
    EXPECT_EQ(d.GetDlgItem<QTreeView>(IDC_LINK_LIST)->header()->sectionSize(0), 500);
    // The file the user opened is the user's: a search never removes it.
    EXPECT_TRUE(std::filesystem::exists(page));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Options, SearchOptionsTest,
    ::testing::Values(
        SearchCase{"AllWithoutDuplicates",
                   IDC_OPT_ALL,
                   true,
                   false,
                   "",
                   {"ftp://f.example/x.zip", "http://a.example/", "http://b.example/", kBaseLink}},
        SearchCase{"AllWithDuplicates",
                   IDC_OPT_ALL,
                   false,
                   false,
                   "",
                   {"ftp://f.example/x.zip", "http://a.example/", "http://a.example/",
                    "http://b.example/", kBaseLink}},
        SearchCase{"AnchorsOnly", IDC_OPT_AHREF, true, false, "", {kBaseLink}},
        SearchCase{
            "HttpOnly", IDC_OPT_HTTP, true, false, "", {"http://a.example/", "http://b.example/"}},
        SearchCase{"FtpOnly", IDC_OPT_FTP, true, false, "", {"ftp://f.example/x.zip"}},
        SearchCase{"ExclusionWithStars",
                   IDC_OPT_ALL,
                   false,
                   true,
                   "a.*ex",
                   {"ftp://f.example/x.zip", "http://b.example/", kBaseLink}},
        SearchCase{"ExclusionTextUnusedWhileUnchecked",
                   IDC_OPT_ALL,
                   true,
                   false,
                   "a.ex",
                   {"ftp://f.example/x.zip", "http://a.example/", "http://b.example/", kBaseLink}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(ExtractDlgTest, AnItemEditedInPlaceKeepsItsText) {
  const std::string page = env.dir.Write("page.html", kPage);
  Run([&](CExtractDlg& d) {
    Open(d, page);
    Click(d, IDC_SEARCH);
    const Links before = ShownLinks(d);
    auto* view = d.GetDlgItem<QTreeView>(IDC_LINK_LIST);
    ASSERT_NE(view, nullptr);
    const QModelIndex first = view->model()->index(0, 0);
    view->setCurrentIndex(first);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    // The editor may be the index widget or only a child line edit of the view, so both are tried.
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(first));
    if (!editor) editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "editing did not start";
    editor->setText("http://changed.example/");
    QTest::keyClick(editor, Qt::Key_Return);
    // After Return the list still shows the old text: the in-place edit is not kept in the list.
    EXPECT_EQ(ShownLinks(d), before);
  });
}

// A page whose 200 lines each hold a thousand distinct links of several KB (gigabytes of them)
// searched under a budget of 64 MiB beyond what the process holds: the window's search, asked
// for the default budget, keeps to the one in force, ends with the message and an empty list,
// and the window goes on answering: the next search lists its links.
TEST_F(ExtractDlgTest, ASearchPastTheMemoryBudgetSaysSoAndTheWindowGoesOn) {
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  std::string hostile;
  for (int i = 0; i < 200; ++i) hostile += line + std::to_string(i) + "\n";
  const std::string big = env.dir.Write("hostile.txt", hostile);
  const std::string page = env.dir.Write("page.html", kPage);
  const std::size_t huge = std::size_t{1} << 40;
  // `besides` is what a budget asked for 2^40 bytes does not give as its limit; adding it back in
  // the next request brings that budget's limit to the bytes held now plus 64 MiB (67,108,864), as
  // long as the same amount is held back.
  const std::size_t besides = huge - MemoryBudget(huge).Limit();
  // The budget stays in scope for the whole Run, so both searches below are made while it exists.
  const MemoryBudget budget(besides + MemoryBudget::Held() + (std::size_t{64} << 20));
  Run([&](CExtractDlg& d) {
    Open(d, big);
    Click(d, IDC_SEARCH);
    // The search past the budget ends with only the out-of-memory message, and the list and count
    // are left empty.
    EXPECT_EQ(env.boxes.Texts(), std::vector<std::string>{std::string(kOutOfMemoryMessage)});
    EXPECT_EQ(ListModel(d).rowCount(), 0);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "0");
    EXPECT_TRUE(IsEnabled(d, IDC_SEARCH));

    // A normal page afterwards lists kPage's four links, with the done message as the second box.
    Open(d, page);
    Click(d, IDC_SEARCH);
    ASSERT_EQ(env.boxes.Texts().size(), 2u);
    EXPECT_EQ(env.boxes.Texts()[1], kDoneMessage);
    EXPECT_EQ(ShownLinks(d).size(), 4u);
  });
}

TEST_F(ExtractDlgTest, EmptyResultGetsThePlaceholderAfterTheMessage) {
  const std::string page = env.dir.Write("empty.txt", "");
  Run([&](CExtractDlg& d) {
    Open(d, page);
    // During the done message the list has no rows; the placeholder is added only after the
    // message.
    env.boxes.onShow = [&](const MessageBoxRequest&) { EXPECT_EQ(ListModel(d).rowCount(), 0); };
    Click(d, IDC_SEARCH);
    env.boxes.onShow = nullptr;
    EXPECT_EQ(env.boxes.Texts(), std::vector<std::string>{std::string(kDoneMessage)});
    EXPECT_EQ(ShownLinks(d), Links{std::string(kNoLinksItem)});
    // The placeholder is not counted as a link, so the count stays "0".
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "0");
  });
}

TEST_F(ExtractDlgTest, MissingInputEndsWithTheFailureAndKeepsTheCount) {
  const std::string page = env.dir.Write("page.html", kPage);
  Run([&](CExtractDlg& d) {
    Open(d, page);
    Click(d, IDC_SEARCH);
    // Four links from kPage with duplicates removed.
    ASSERT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
    std::filesystem::remove(page);
    // Cleared so that only the second search's boxes are checked.
    env.boxes.requests.clear();

    Click(d, IDC_SEARCH);
    EXPECT_EQ(env.boxes.Texts(), std::vector<std::string>{std::string(kOpenFailedMessage)});
    EXPECT_EQ(ListModel(d).rowCount(), 0);
    // The failed search leaves a model with no rows and no columns, while the count label keeps
    // the last search's "4".
    EXPECT_EQ(ListModel(d).columnCount(), 0);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
  });
}

TEST_F(ExtractDlgTest, ADownloadedPageCanBeSearchedOnce) {
  Run([&](CExtractDlg& d) {
    const std::string temp = env.TempFilePath();
    // Writes to the path the dialog uses for its temporary file, the path a downloaded page takes.
    WriteFile(temp, "a link: http://once.example/\r\n");
    Open(d, temp);
    Click(d, IDC_SEARCH);
    EXPECT_EQ(ShownLinks(d), Links{"http://once.example/"});
    // Searching the temporary file removes it, so the second search below fails to open it.
    EXPECT_FALSE(std::filesystem::exists(temp));

    Click(d, IDC_SEARCH);
    EXPECT_EQ(env.boxes.Texts(), (std::vector<std::string>{std::string(kDoneMessage),
                                                           std::string(kOpenFailedMessage)}));
    EXPECT_EQ(ListModel(d).rowCount(), 0);
  });
}

TEST_F(ExtractDlgTest, TheBarMovesWhileALargeFileIsRead) {
  std::string text;
  // Lines of about 30 bytes added until the text reaches 40,000 bytes, which takes roughly 1300
  // lines.
  for (int i = 0; text.size() < 40'000; ++i)
    text += "line " + std::to_string(i) + " http://x.example/" + std::to_string(i) + "\r\n";
  const std::string page = env.dir.Write("large.txt", text);
  std::vector<int> positions;
  Run([&](CExtractDlg& d) {
    Open(d, page);
    auto* bar = d.GetDlgItem<QProgressBar>(IDC_PROGRESS);
    ASSERT_NE(bar, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged,
                     [&](int value) { positions.push_back(value); });
    Click(d, IDC_SEARCH);
  });
  // Needs at least three values: the final 30000 and at least one value strictly between 0 and
  // 30000; they may never go down.
  ASSERT_GE(positions.size(), 3u);
  EXPECT_EQ(positions.back(), 30000);
  const bool between =
      std::any_of(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 30000; });
  EXPECT_TRUE(between);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
}

// How the dialog is ended, what it returns, and whether the edits were read back.
struct EndCase {
  const char* name;
  // Ends the running dialog in one of the ways listed below.
  std::function<void(CExtractDlg&)> end;
  int code;
  // Whether ending the dialog read the edits back into their members.
  bool readsBack;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndingTest : public ExtractDlgTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingTest, EndsAndRemovesTheTemporaryFile) {
  const EndCase& c = GetParam();
  std::string temp;
  int code = Run([&](CExtractDlg& d) {
    temp = env.TempFilePath();
    WriteFile(temp, "left by a download");
    TypeInto(d, IDC_EXCLUDE_EDIT, "typed");
    c.end(d);
    EXPECT_FALSE(d.IsRunning());
  });
  EXPECT_EQ(code, c.code);
  // After the dialog has ended, clearing the edit and writing the members back shows what the
  // member holds: "typed" only if the ending read the edits back.
  dlg.GetDlgItem<QLineEdit>(IDC_EXCLUDE_EDIT)->clear();
  dlg.UpdateData(false);
  EXPECT_EQ(TextOf(dlg, IDC_EXCLUDE_EDIT), c.readsBack ? "typed" : "");
  ASSERT_FALSE(temp.empty());
  // The file and the folder that held it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp).parent_path()));
  EXPECT_TRUE(env.boxes.requests.empty());
}

// File > Exit and the Exit button end with IDOK and read the edits back; Escape and the close box
// end with IDCANCEL and do not.
INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTest,
    ::testing::Values(EndCase{"FileExit", [](CExtractDlg& d) { ChooseMenu(d, ID_FILE_EXIT); }, IDOK,
                              true},
                      EndCase{"ExitButton", [](CExtractDlg& d) { Click(d, IDOK); }, IDOK, true},
                      EndCase{"Escape", [](CExtractDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                              IDCANCEL, false},
                      EndCase{"CloseBox", [](CExtractDlg& d) { d.close(); }, IDCANCEL, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ExtractDlgTest, NoTemporaryFileIsNoTrouble) {
  // Exiting when no temporary file was ever written must raise no message box.
  const int code = Run([&](CExtractDlg& d) { ChooseMenu(d, ID_FILE_EXIT); });
  EXPECT_EQ(code, IDOK);
  EXPECT_TRUE(env.boxes.requests.empty());
}

}  // namespace
}  // namespace linkrake::testing
