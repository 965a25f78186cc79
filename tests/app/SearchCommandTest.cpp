// The search button's steps around the engine, through the real window: what the list, the
// count, the bar, the base edit and the message boxes show, and when.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QProgressBar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "MainDialogDriver.h"
#include "extract/Messages.h"

namespace linkrake::testing {
namespace {

using Strings = std::vector<std::string>;

class SearchCommandTest : public ::testing::Test {
 protected:
  // Runs the window and `action` in it.
  void Run(std::function<void(CExtractDlg&)> action) {
    OnMainDialog(env.kit, std::move(action));
    CExtractDlg dlg;
    dlg.DoModal();
  }
  // File > Open with `path`, then the search button.
  void Search(CExtractDlg& d, const std::string& path) {
    env.files.Accept(path);
    ChooseMenu(d, ID_FILE_OPEN);
    env.boxes.requests.clear();
    Click(d, IDC_SEARCH);
  }
  BoxIcon IconOf(std::size_t box) const { return env.boxes.requests.at(box).type.icon; }

  WindowFixture env;
};

TEST_F(SearchCommandTest, ListsFiltersCountsAndSaysItIsDone) {
  const std::string input = env.dir.Write("page.html",
                                          "<a href=\"http://a/x\">x</a>\r\n"
                                          "<a href=\"rel.html\">r</a>\r\n"
                                          "see http://b/ and ftp://c/f.zip\r\n");
  Run([&](CExtractDlg& d) {
    env.files.Accept(input);
    ChooseMenu(d, ID_FILE_OPEN);
    TypeInto(d, IDC_BASE_EDIT, "http://site");
    // By the time the box says it is done, the column is back, the count shown and the bar full.
    auto* bar = d.GetDlgItem<QProgressBar>(IDC_PROGRESS);
    bool seen = false;
    env.boxes.onShow = [&](const MessageBoxRequest&) {
      seen = true;
      EXPECT_EQ(ListModel(d).columnCount(), 1);
      EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "4");
      EXPECT_EQ(bar->value(), bar->maximum());
    };
    Click(d, IDC_SEARCH);
    env.boxes.onShow = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(ShownLinks(d),
              (Strings{"ftp://c/f.zip", "http://a/x", "http://b/", "http://site/rel.html"}));
    EXPECT_EQ(env.boxes.Texts(), Strings{"Done searching the file."});
    EXPECT_NE(IconOf(0), BoxIcon::Error);
  });
  EXPECT_TRUE(std::filesystem::exists(input));  // an opened file is never removed
}

// The item that says nothing was found: after an empty file, after an empty first link, and
// when the exclusion filter took everything; the count never includes it.
TEST_F(SearchCommandTest, NoLinksItem) {
  const struct {
    const char* bytes;
    const char* exclude;
    const char* count;
    Strings items;
  } cases[] = {
      {"", nullptr, "0", {"No http:// addresses found."}},
      {"<a href=\"\">e</a> http://g/\n",
       nullptr,
       "2",
       {"", "No http:// addresses found.", "http://g/"}},
      {"http://a/ http://b/\n", "*", "0", {"No http:// addresses found."}},
  };
  const std::string first = env.dir.Write("first.html", "http://left.example/ from before\n");
  Run([&](CExtractDlg& d) {
    for (const auto& c : cases) {
      Search(d, first);
      ASSERT_EQ(ShownLinks(d), Strings{"http://left.example/"});
      env.files.Accept(env.dir.Write("p.html", c.bytes));
      ChooseMenu(d, ID_FILE_OPEN);
      // Opening rewrites the edits: the exclusion is typed after it.
      SetChecked(d, IDC_REMOVE_LINES, c.exclude != nullptr);
      TypeInto(d, IDC_EXCLUDE_EDIT, c.exclude ? c.exclude : "");
      Click(d, IDC_SEARCH);
      EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), c.count) << c.bytes;
      EXPECT_EQ(ShownLinks(d), c.items) << c.bytes;
    }
  });
}

// An input that cannot be opened (gone) or read (a folder): the usual box, an empty list
// without its column, the count as it was, and the temporary file gone all the same. What
// cannot be opened ends before the edits are read.
TEST_F(SearchCommandTest, AnInputThatCannotBeOpenedTakesTheFailureEnd) {
  const std::string listed = env.dir.Write("listed.html", "http://old/\n");
  Run([&](CExtractDlg& d) {
    for (const auto& [input, opens] : {std::pair{env.dir.File("missing.html"), false},
                                       std::pair{env.dir.Path().string(), true}}) {
      Search(d, listed);
      ASSERT_EQ(TextOf(d, IDC_ITEM_COUNT), "1");
      std::ofstream(env.TempFilePath()) << "old page";
      env.files.Accept(input);
      ChooseMenu(d, ID_FILE_OPEN);
      TypeInto(d, IDC_BASE_EDIT, "typed, not read");
      const std::string base = BaseMember(d);
      env.boxes.requests.clear();
      Click(d, IDC_SEARCH);
      EXPECT_EQ(env.boxes.Texts(), Strings{"Unable to open selected file."}) << input;
      EXPECT_NE(IconOf(0), BoxIcon::Error);
      EXPECT_EQ(ListModel(d).rowCount(), 0);
      EXPECT_EQ(ListModel(d).columnCount(), 0);
      EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "1");
      EXPECT_TRUE(opens || BaseMember(d) == base) << BaseMember(d);
      EXPECT_FALSE(std::filesystem::exists(env.TempFilePath()));
    }
  });
}

TEST_F(SearchCommandTest, BaseRuleIsShownInTheEdit) {
  const struct {
    const char* edit;
    const char* base;
  } cases[] = {{"site/docs", "http://site/docs"},
               {"", "http://"},
               {"ftp://site", "ftp://site"},
               {"see http://site", "see http://site"},
               {"-", "http://-"}};
  const std::string input = env.dir.Write("p.html", "<a href=\"a.html\">\n");
  Run([&](CExtractDlg& d) {
    for (const auto& c : cases) {
      env.files.Accept(input);
      ChooseMenu(d, ID_FILE_OPEN);
      TypeInto(d, IDC_BASE_EDIT, c.edit);
      Click(d, IDC_SEARCH);
      EXPECT_EQ(BaseMember(d), c.base);
      EXPECT_EQ(TextOf(d, IDC_BASE_EDIT), c.base);
      EXPECT_EQ(ShownLinks(d), Strings{std::string(c.base) + "/a.html"});
    }
  });
}

TEST_F(SearchCommandTest, CapMessageComesBeforeDone) {
  std::string line;
  for (int i = 0; i < 1100; ++i) line += "http://a ";
  const std::string input = env.dir.Write("cap.txt", line + "\n");
  Run([&](CExtractDlg& d) {
    SetChecked(d, IDC_REMOVE_DUPS, false);
    Search(d, input);
    EXPECT_EQ(env.boxes.Texts(), (Strings{std::string(kCapMessage), "Done searching the file."}));
    EXPECT_EQ(IconOf(0), BoxIcon::Error);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "1000");
  });
}

// A named pipe has one writer: it is opened once, and what it gives is listed.
TEST_F(SearchCommandTest, ANamedPipeIsSearched) {
  const std::string fifo = env.dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "http://piped/\n"; });
  Run([&](CExtractDlg& d) {
    Search(d, fifo);
    EXPECT_EQ(ShownLinks(d), Strings{"http://piped/"});
    EXPECT_EQ(env.boxes.Texts(), Strings{"Done searching the file."});
  });
  writer.join();
}

// A file cut short while it is read: a message, no list, no column, and the window lives on.
TEST_F(SearchCommandTest, AFileCutShortWhileReadEndsWithItsMessage) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += "http://host/" + std::to_string(i) + std::string(50, '.') + "\n";
  const std::string path = env.dir.Write("big.txt", bytes);
  Run([&](CExtractDlg& d) {
    bool cut = false;
    QObject::connect(d.GetDlgItem<QProgressBar>(IDC_PROGRESS), &QProgressBar::valueChanged,
                     [&](int pos) {
                       if (pos > 0 && !cut) cut = ::truncate(path.c_str(), 10) == 0;
                     });
    Search(d, path);
    EXPECT_TRUE(cut);
    EXPECT_EQ(env.boxes.Texts(), Strings{std::string(kInputChangedMessage)});
    EXPECT_EQ(IconOf(0), BoxIcon::Error);
    EXPECT_EQ(ListModel(d).rowCount(), 0);
    EXPECT_EQ(ListModel(d).columnCount(), 0);
    EXPECT_EQ(TextOf(d, IDC_ITEM_COUNT), "0");
  });
}

}  // namespace
}  // namespace linkrake::testing
