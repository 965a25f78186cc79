// F1's help page: where it is looked for, the browser first, and the program's own window
// when the browser does not take it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "about/HelpCommands.h"
#include "support/widgets/RecordingShell.h"
#include "support/widgets/TopLevel.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

namespace fs = std::filesystem;
using testing::RecordingShell;
using testing::TempDir;
using testing::TopLevel;

const std::string kSourcePage =
    std::string(LINKRAKE_SOURCE_DIR) + "/src/about/help/linkrake-help.html";

// Closes the help window a test opened.
class HelpPageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete TopLevel<QTextBrowser>();
    ASSERT_EQ(TopLevel<QTextBrowser>(), nullptr);
  }
  RecordingShell shell;
};

// A build puts the page where the install does, relative to the program.
TEST_F(HelpPageTest, ABuildRunFindsThePageWhereTheInstallPutsIt) {
  const std::string page =
      FindHelpPage(QFile::encodeName(QApplication::applicationDirPath()).toStdString());
  ASSERT_FALSE(page.empty());
  EXPECT_TRUE(page.ends_with("/share/doc/linkrake/linkrake-help.html")) << page;
  EXPECT_EQ(testing::ReadFileBytes(page), testing::ReadFileBytes(kSourcePage));
  EXPECT_NE(testing::ReadFileBytes(page).find("<title>Linkrake Help</title>"), std::string::npos);
}

TEST_F(HelpPageTest, AnInstalledProgramFindsThePageInItsPrefix) {
  TempDir prefix;
  fs::create_directories(prefix.Path() / "bin");
  const std::string bin = (prefix.Path() / "bin").string();
  EXPECT_EQ(FindHelpPage(bin), "");
  fs::create_directories(prefix.Path() / "share" / "doc" / "linkrake" / "linkrake-help.html");
  EXPECT_EQ(FindHelpPage(bin), "") << "a folder is no page";
  fs::remove(prefix.Path() / "share" / "doc" / "linkrake" / "linkrake-help.html");
  prefix.Write("share/doc/linkrake/linkrake-help.html", "<html></html>");
  EXPECT_EQ(FindHelpPage(bin),
            (prefix.Path() / "share" / "doc" / "linkrake" / "linkrake-help.html").string());
  // No folder is no place, not the working folder.
  EXPECT_EQ(FindHelpPage(""), "");
}

TEST_F(HelpPageTest, ThePageOpensInTheBrowserAsAFileAddress) {
  shell.Succeed();
  EXPECT_EQ(OpenHelpPage(kSourcePage), nullptr);
  ASSERT_EQ(shell.opened.size(), 1u);
  const QUrl opened(QString::fromStdString(shell.opened[0]));
  EXPECT_EQ(opened.scheme().toStdString(), "file");
  EXPECT_TRUE(fs::equivalent(opened.toLocalFile().toStdString(), kSourcePage));
  EXPECT_EQ(TopLevel<QTextBrowser>(), nullptr);
  EXPECT_EQ(shell.beeps, 0);
}

TEST_F(HelpPageTest, FileAddressesEncodeWhatAnAddressCannotHold) {
  EXPECT_EQ(OpenHelpPage("/tmp/my help/page #1.html"), nullptr);
  EXPECT_EQ(shell.opened, std::vector<std::string>{"file:///tmp/my%20help/page%20%231.html"});
}

TEST_F(HelpPageTest, WithoutABrowserThePageShowsInTheProgramsOwnWindow) {
  shell.defaultResult = false;
  QTextBrowser* window = OpenHelpPage(kSourcePage);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window, TopLevel<QTextBrowser>());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle().toStdString(), "Linkrake Help");
  const QString shown = window->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Choosing the page")));
  EXPECT_EQ(shell.opened.size(), 1u);

  // Asking again brings the same window back.
  EXPECT_EQ(OpenHelpPage(kSourcePage), window);

  // A web address on the page goes to the browser, not into the help window.
  shell.defaultResult = true;
  emit window->anchorClicked(QUrl(QStringLiteral("http://www.example.test/")));
  EXPECT_EQ(shell.opened.back(), "http://www.example.test/");
  EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("Choosing the page")));

  // Escape closes it, as it closes a dialog.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(HelpPageTest, WithoutAPageTheWindowShowsTheGeneralHelpText) {
  QTextBrowser* window = OpenHelpPage("");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(window->toPlainText().toStdString(), GeneralHelpText());
}

}  // namespace
}  // namespace linkrake
