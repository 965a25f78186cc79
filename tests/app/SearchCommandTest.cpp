// The search button's steps around the engine, against a dialog that writes down every call.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RecordingDialog.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::RecordingDialog;
using testing::TempDir;
using Strings = std::vector<std::string>;

TEST(SearchCommand, ListsFiltersCountsAndSaysItIsDone) {
  TempDir dir;
  const std::string input = dir.Write("page.html",
                                      "<a href=\"http://a/x\">x</a>\r\n"
                                      "<a href=\"rel.html\">r</a>\r\n"
                                      "see http://b/ and ftp://c/f.zip\r\n");
  RecordingDialog dialog;
  ASSERT_TRUE(RunSearch(dialog, input, {}));
  EXPECT_EQ(dialog.Items(),
            (Strings{"ftp://c/f.zip", "http://a/x", "http://b/", "http://site/rel.html"}));
  EXPECT_EQ(dialog.countText, "4");
  EXPECT_EQ(dialog.messages, Strings{"Done searching the file."});
  EXPECT_EQ(dialog.icons[0], MessageIcon::Default);
  EXPECT_TRUE(dialog.hasColumn);
  EXPECT_EQ(dialog.log, (Strings{"DeleteColumn", "UpdateData(TRUE)", "InsertColumn",
                                 "Range 0 30000", "Count 4", "Message Done searching the file."}));
  EXPECT_EQ(dialog.positions, (std::vector<int>{0, 30000}));  // a small file: scale 0
  EXPECT_TRUE(std::filesystem::exists(input));                // an opened file is never removed
}

// The item that says nothing was found: after an empty file, after an empty first link, and
// when the exclusion filter took everything; the count never includes it.
TEST(SearchCommand, NoLinksItem) {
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
  for (const auto& c : cases) {
    TempDir dir;
    RecordingDialog dialog;
    dialog.list.InsertItem("left from the last run");
    dialog.removeLines = c.exclude != nullptr;
    dialog.excludeEdit = c.exclude ? c.exclude : "";
    RunSearch(dialog, dir.Write("p.html", c.bytes), {});
    EXPECT_EQ(dialog.countText, c.count) << c.bytes;
    EXPECT_EQ(dialog.Items(), c.items) << c.bytes;
  }
}

TEST(SearchCommand, MissingFileTakesTheFailureEnd) {
  TempDir dir;
  const std::string temp = dir.Write("_tmp_morvane", "old page");
  RecordingDialog dialog;
  dialog.list.InsertItem("http://old/");
  ASSERT_FALSE(RunSearch(dialog, dir.File("missing.html"), temp));
  EXPECT_EQ(dialog.messages, Strings{"Unable to open selected file."});
  EXPECT_EQ(dialog.icons[0], MessageIcon::Default);
  EXPECT_TRUE(dialog.Items().empty());
  EXPECT_FALSE(dialog.hasColumn);
  EXPECT_EQ(dialog.countText, "unchanged");
  EXPECT_TRUE(dialog.positions.empty());
  EXPECT_EQ(dialog.base, "");  // the edits were not read: the search ended before that
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(SearchCommand, AFileThatCannotBeReadTakesTheFailureEnd) {
  TempDir dir;
  RecordingDialog dialog;
  EXPECT_FALSE(RunSearch(dialog, dir.Path().string(), {}));
  EXPECT_EQ(dialog.messages, Strings{"Unable to open selected file."});
  EXPECT_TRUE(dialog.Items().empty());
  EXPECT_FALSE(dialog.hasColumn);
}

TEST(SearchCommand, ADownloadedPageCanBeSearchedOnce) {
  TempDir dir;
  const std::string temp = dir.Write("_tmp_morvane", "http://page/\n");
  RecordingDialog dialog;
  EXPECT_TRUE(RunSearch(dialog, temp, temp));
  EXPECT_EQ(dialog.Items(), Strings{"http://page/"});
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_FALSE(RunSearch(dialog, temp, temp));
  EXPECT_TRUE(dialog.Items().empty());
  EXPECT_EQ(dialog.messages.back(), "Unable to open selected file.");
}

TEST(SearchCommand, BaseRuleIsShownInTheEdit) {
  const struct {
    const char* edit;
    const char* base;
    bool shown;
  } cases[] = {{"site/docs", "http://site/docs", true},
               {"", "http://", true},
               {"ftp://site", "ftp://site", false},
               {"see http://site", "see http://site", false},
               {"-", "http://-", true}};
  TempDir dir;
  const std::string input = dir.Write("p.html", "<a href=\"a.html\">\n");
  for (const auto& c : cases) {
    RecordingDialog dialog;
    dialog.baseEdit = c.edit;
    RunSearch(dialog, input, {});
    EXPECT_EQ(dialog.base, c.base);
    EXPECT_EQ(dialog.baseEdit, c.base);
    const bool shown =
        std::find(dialog.log.begin(), dialog.log.end(), "UpdateData(FALSE)") != dialog.log.end();
    EXPECT_EQ(shown, c.shown) << c.edit;
    EXPECT_EQ(dialog.Items(), Strings{std::string(c.base) + "/a.html"});
  }
}

TEST(SearchCommand, CapMessageComesBeforeDone) {
  TempDir dir;
  std::string line;
  for (int i = 0; i < 1100; ++i) line += "http://a ";
  RecordingDialog dialog;
  dialog.removeDups = false;
  RunSearch(dialog, dir.Write("cap.txt", line + "\n"), {});
  ASSERT_EQ(dialog.messages.size(), 2u);
  EXPECT_EQ(dialog.messages[0], kCapMessage);
  EXPECT_EQ(dialog.icons[0], MessageIcon::Error);
  EXPECT_EQ(dialog.messages[1], "Done searching the file.");
  EXPECT_EQ(dialog.countText, "1000");
}

// A named pipe has one writer: it is opened once, and what it gives is listed.
TEST(SearchCommand, ANamedPipeIsSearched) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "http://piped/\n"; });
  RecordingDialog dialog;
  EXPECT_TRUE(RunSearch(dialog, fifo, {}));
  writer.join();
  EXPECT_EQ(dialog.Items(), Strings{"http://piped/"});
  EXPECT_EQ(dialog.messages, Strings{"Done searching the file."});
}

// A file cut short while it is read: a message, no list, no column, and the window lives on.
TEST(SearchCommand, AFileCutShortWhileReadEndsWithItsMessage) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += "http://host/" + std::to_string(i) + std::string(50, '.') + "\n";
  const std::string path = dir.Write("big.txt", bytes);
  RecordingDialog dialog;
  bool cut = false;
  dialog.onPos = [&](int pos) {
    if (pos > 0 && !cut) cut = ::truncate(path.c_str(), 10) == 0;
  };
  EXPECT_FALSE(RunSearch(dialog, path, {}));
  EXPECT_TRUE(cut);
  EXPECT_EQ(dialog.messages, Strings{std::string(kInputChangedMessage)});
  EXPECT_EQ(dialog.icons[0], MessageIcon::Error);
  EXPECT_TRUE(dialog.Items().empty());
  EXPECT_FALSE(dialog.hasColumn);
  EXPECT_EQ(dialog.countText, "unchanged");
}

}  // namespace
}  // namespace linkrake
