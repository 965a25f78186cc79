// The application object: its name, its settings key, the main dialog as main window, and the
// recent-file list written back to the settings store when the dialog has ended.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest/QTest>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MainDialogDriver.h"
#include "app/CExtractApp.h"
#include "framework/AppName.h"
#include "framework/MainWindow.h"
#include "framework/MessageBox.h"
#include "registry/SettingsStore.h"

namespace linkrake::testing {
namespace {

class ExtractAppTest : public ::testing::Test {
 protected:
  SettingsStore Store() const { return SettingsStore(home.SettingsFolder()); }
  std::string ProfileKey() const { return "Software\\Morvane\\Linkrake\\2.2\\" + AppName(); }
  std::vector<std::string> StoredRecentFiles() const {
    std::vector<std::string> files;
    for (int i = 1; i <= 8; ++i) {
      const std::optional<std::string> value =
          Store().ReadValue(ProfileKey() + "\\Recent File List", "File" + std::to_string(i));
      if (value) files.push_back(*value);
    }
    return files;
  }
  // Runs the whole application, choosing `commands` from the menu one after the other, then
  // File > Exit.
  void RunChoosing(const std::vector<int>& commands) {
    CExtractApp app;
    OnMainDialog(env.kit, [&](CExtractDlg& d) {
      for (int command : commands) ChooseMenu(d, command);
      ChooseMenu(d, ID_FILE_EXIT);
    });
    app.Run();
  }
  // Runs the whole application, opening `paths` one after the other with File > Open.
  int RunOpening(const std::vector<std::string>& paths) {
    CExtractApp app;
    OnMainDialog(env.kit, [&](CExtractDlg& d) {
      EXPECT_EQ(MainWindow(), &d);
      for (const std::string& path : paths) {
        env.files.Accept(path);
        ChooseMenu(d, ID_FILE_OPEN);
      }
      ChooseMenu(d, ID_FILE_EXIT);
    });
    return app.Run();
  }

  WindowFixture env;
  ConfigHome home{env.dir.Path()};
};

TEST_F(ExtractAppTest, IsNamedAfterItsExecutable) {
  CExtractApp app;
  EXPECT_EQ(AppName(),
            QFileInfo(QCoreApplication::arguments().first()).completeBaseName().toStdString());
  EXPECT_FALSE(AppName().empty());
  EXPECT_EQ(AfxGetApp(), &app);
}

TEST_F(ExtractAppTest, ARunLeavesItsKey) {
  EXPECT_EQ(RunOpening({}), 0);
  EXPECT_TRUE(Store().KeyExists(ProfileKey()));
  EXPECT_TRUE(Store().KeyExists(ProfileKey() + "\\Settings"));
  EXPECT_TRUE(StoredRecentFiles().empty());
  EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(ExtractAppTest, KeepsTheLastFourOpenedMostRecentFirst) {
  const std::vector<std::string> files{env.dir.File("a.html"), env.dir.File("b.html"),
                                       env.dir.File("c.html"), env.dir.File("d.html"),
                                       env.dir.File("e.html")};
  RunOpening(files);
  EXPECT_EQ(StoredRecentFiles(),
            (std::vector<std::string>{files[4], files[3], files[2], files[1]}));

  // The next run starts from that list; a file opened again moves to the front.
  RunOpening({files[2]});
  EXPECT_EQ(StoredRecentFiles(),
            (std::vector<std::string>{files[2], files[4], files[3], files[1]}));
}

// The file dialogs start where a file was last chosen, open or save, in this run or the last.
TEST_F(ExtractAppTest, FileDialogsStartInTheLastFolderUsedAcrossRuns) {
  const std::filesystem::path pages = env.dir.Path() / "pages";
  const std::filesystem::path saved = env.dir.Path() / "saved";
  std::filesystem::create_directories(pages);
  std::filesystem::create_directories(saved);

  // A first run: nothing stored yet, so the open dialog starts where it would anyway.
  env.files.Accept((pages / "page.html").string());
  env.files.Accept((saved / "links").string(), 1);
  RunChoosing({ID_FILE_OPEN, ID_FILE_SAVE_RESULTS});
  ASSERT_EQ(env.files.requests.size(), 2u);
  EXPECT_EQ(env.files.requests[0].folder, "");
  EXPECT_EQ(env.files.requests[1].folder, pages.string());

  // The next run starts where the save went; a folder that is gone is no start.
  RunOpening({(saved / "again.html").string()});
  ASSERT_EQ(env.files.requests.size(), 3u);
  EXPECT_EQ(env.files.requests[2].folder, saved.string());
  std::filesystem::remove_all(saved);
  RunOpening({(pages / "last.html").string()});
  ASSERT_EQ(env.files.requests.size(), 4u);
  EXPECT_EQ(env.files.requests[3].folder, "");
}

TEST_F(ExtractAppTest, MessageBoxesCarryTheNameAndBelongToTheMainDialog) {
  CExtractApp app;
  QWidget* mainDialog = nullptr;
  OnMainDialog(env.kit, [&](CExtractDlg& d) {
    mainDialog = &d;
    env.files.Accept(env.dir.File("missing.html"));
    ChooseMenu(d, ID_FILE_OPEN);
    Click(d, IDC_SEARCH);
    ChooseMenu(d, ID_FILE_EXIT);
  });
  app.Run();
  ASSERT_EQ(env.boxes.requests.size(), 1u);
  EXPECT_EQ(env.boxes.requests[0].text, "Unable to open selected file.");
  EXPECT_EQ(env.boxes.requests[0].caption, AppName());
  EXPECT_EQ(env.boxes.requests[0].owner, mainDialog);
  EXPECT_EQ(env.boxes.requests[0].type.icon, BoxIcon::Exclamation);
}

TEST_F(ExtractAppTest, CancelledOpenAddsNothing) {
  CExtractApp app;
  OnMainDialog(env.kit, [&](CExtractDlg& d) {
    env.files.Cancel();
    ChooseMenu(d, ID_FILE_OPEN);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  app.Run();
  EXPECT_TRUE(StoredRecentFiles().empty());
}

}  // namespace
}  // namespace linkrake::testing
