// The main dialog's About box, window menu, Help menu and F1: the About box before the
// window appears, the window menu's About item, General help, Uninstall and the help page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "MainDialogDriver.h"
#include "about/CAboutDlg.h"
#include "about/HelpCommands.h"
#include "framework/MainWindow.h"
#include "support/widgets/ModalHook.h"
#include "support/widgets/RecordingShell.h"
#include "support/widgets/TopLevel.h"
#include "product/Product.h"
#include "registry/SettingsStore.h"
#include "registry/CRegistryAccess.h"
#include "support/ScopedEnv.h"

namespace linkrake::testing {
namespace {

// Records the classes of the dialogs that go modal while it watches, ending each at once.
// For commands that must open nothing: an unexpected dialog is recorded and closed instead of
// waiting for the watchdog.
class OpenedDialogs {
 public:
  // Enqueues one handler more than the number of dialogs expected, so a surplus dialog is also
  // recorded and ended instead of staying modal. With expected 1 there are two handlers; a command
  // that opened two dialogs leaves two names in `opened`, and the comparison with kAboutBox fails.
  explicit OpenedDialogs(int expected) {
    for (int i = 0; i < expected + 1; ++i)
      ModalHook::Enqueue([this](CDialog& dialog) {
        // The meta-object class name carries the namespace, which is why kAboutBox holds
        // "linkrake::CAboutDlg" and not the bare class name.
        opened.push_back(dialog.metaObject()->className());
        // Ending the dialog at once returns control to the command that opened it, so the checks
        // after trigger() or ChooseMenu() run in the same action.
        dialog.EndDialog(IDCANCEL);
      });
  }
  // At least the spare handler is always left queued, and each one captures `this`; clearing the
  // hook here keeps none of them alive past the recorder.
  ~OpenedDialogs() { ModalHook::Clear(); }
  // Copying is deleted because the queued handlers write into this object's `opened` through the
  // captured `this`.
  OpenedDialogs(const OpenedDialogs&) = delete;
  OpenedDialogs& operator=(const OpenedDialogs&) = delete;

  std::vector<std::string> opened;
};

const std::vector<std::string> kAboutBox{"linkrake::CAboutDlg"};

class AboutCommandsTest : public ::testing::Test {
 protected:
  // Deletes any help window a test left open; when none was opened the pointer is null and the
  // delete does nothing.
  void TearDown() override { delete TopLevel<QTextBrowser>(); }
  // Queues `action` for the main dialog's run, then runs the dialog modally and returns its end
  // code.
  int Run(std::function<void(CExtractDlg&)> action) {
    OnMainDialog(env.kit, std::move(action));
    return dlg.DoModal();
  }

  WindowFixture env;
  // `home` is built from `env`, so `env` must stay declared before it.
  ConfigHome home{env.SettingsFolder()};
  RecordingShell shell;
  CExtractDlg dlg;
};

TEST_F(AboutCommandsTest, TheStartUpShowsAWorkingAboutBoxBeforeTheWindowAppears) {
  // Making the dialog the main window is what brings the About box up at start; it is reset to
  // null after DoModal so no later test sees this dialog.
  SetMainWindow(&dlg);
  bool mainVisibleDuringAbout = true;
  // Handlers fire in the order queued: first the About box, then the main dialog's own modal turn.
  env.kit.OnNextModal<CAboutDlg>([&](CAboutDlg& about) {
    mainVisibleDuringAbout = dlg.isVisible();
    EXPECT_TRUE(about.isVisible());
    about.m_link.grab();  // its first paint, as on screen
    // The click lands 3 px inside the link's top-left corner, and the recording shell takes the
    // site instead of a browser.
    QTest::mouseClick(&about.m_link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(shell.opened, std::vector<std::string>{kMakerSite});
    EXPECT_TRUE(about.m_link.m_visited);
    about.accept();
  });
  bool mainVisibleAfter = false;
  // Rejecting the main dialog is what makes DoModal below return IDCANCEL.
  env.kit.OnNextModal<CExtractDlg>([&](CExtractDlg& d) {
    mainVisibleAfter = d.isVisible();
    d.reject();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  SetMainWindow(nullptr);
  EXPECT_FALSE(mainVisibleDuringAbout);
  EXPECT_TRUE(mainVisibleAfter);
}

TEST_F(AboutCommandsTest, TheWindowMenuEndsWithASeparatorAndTheAboutItem) {
  Run([](CExtractDlg& d) {
    QMenu* menu = d.GetSystemMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    // The next-to-last action must be a separator standing just before the About item.
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.back()->text().toStdString(), "&About Linkrake...");
    OpenedDialogs opened(1);
    actions.back()->trigger();
    EXPECT_EQ(opened.opened, kAboutBox);
    // Ending the About box leaves the main dialog running.
    EXPECT_TRUE(d.IsRunning());
  });
}

TEST_F(AboutCommandsTest, CloseFromTheWindowMenuStillEndsTheDialog) {
  EXPECT_EQ(Run([](CExtractDlg& d) {
              // Every window-menu action whose text starts with "&Close" is triggered; the
              // IDCANCEL expected shows it ends the dialog like the close box.
              for (QAction* action : d.GetSystemMenu()->actions())
                if (action->text().startsWith(QStringLiteral("&Close"))) action->trigger();
            }),
            IDCANCEL);
}

TEST_F(AboutCommandsTest, ARightClickOnTheBackgroundOffersTheAboutItem) {
  Run([](CExtractDlg& d) {
    QWidget* background = d.ClientArea();
    ASSERT_NE(background, nullptr);
    // A point 2 px inside the bottom-right corner, checked to hold no child, so the event reaches
    // the background and not a control.
    const QPoint at(background->width() - 2, background->height() - 2);
    ASSERT_EQ(background->childAt(at), nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, background->mapToGlobal(at));
    QApplication::sendEvent(background, &event);
    QMenu* menu = d.GetSystemMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* about = menu->actions().back();
    ASSERT_EQ(about->text().toStdString(), "&About Linkrake...");
    OpenedDialogs opened(1);
    // Clicking the centre of the About action's geometry chooses it as a user would, not through
    // trigger().
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    EXPECT_EQ(opened.opened, kAboutBox);
  });
}

TEST_F(AboutCommandsTest, HelpAboutOpensANewAboutBox) {
  Run([](CExtractDlg& d) {
    OpenedDialogs opened(1);
    ChooseMenu(d, ID_HELP_ABOUT);
    EXPECT_EQ(opened.opened, kAboutBox);
  });
}

TEST_F(AboutCommandsTest, GeneralHelpShowsTheGuideInOneInformationBox) {
  Run([this](CExtractDlg& d) {
    ChooseMenu(d, ID_HELP_GENERAL);
    ASSERT_EQ(env.boxes.requests.size(), 1u);
    EXPECT_EQ(env.boxes.requests[0].text, GeneralHelpText());
    EXPECT_EQ(env.boxes.requests[0].type, BoxType(BoxButtons::Ok, BoxIcon::Information));
    EXPECT_EQ(env.boxes.requests[0].owner, MainWindow());
  });
}

TEST_F(AboutCommandsTest, UninstallAnsweredYesEmptiesTheStoreAndTheProgramGoesOn) {
  SettingsStore store(home.SettingsFolder());
  // Seeds one recent-URL entry so there is something for Uninstall to remove.
  ASSERT_TRUE(store.WriteValue(RecentUrlEntryKey(1), "", "http://one.example.test/"));
  Run([&](CExtractDlg& d) {
    // The answer is set before the command so the question box gets Yes.
    env.boxes.Answer(DialogAnswer::Yes);
    ChooseMenu(d, ID_HELP_UNINSTALL);
    ASSERT_EQ(env.boxes.requests.size(), 2u);
    EXPECT_EQ(env.boxes.requests[0].type, BoxType(BoxButtons::YesNoCancel, BoxIcon::Question));
    EXPECT_EQ(env.boxes.requests[1].type, BoxType(BoxButtons::Ok, BoxIcon::Information));
    // The whole product key is gone, not only the seeded entry.
    EXPECT_FALSE(store.KeyExists(kProductKey));
    EXPECT_TRUE(d.IsRunning());
  });
}

TEST_F(AboutCommandsTest, UninstallAnsweredNoLeavesTheStore) {
  SettingsStore store(home.SettingsFolder());
  ASSERT_TRUE(store.WriteValue(RecentUrlEntryKey(1), "", "http://one.example.test/"));
  Run([&](CExtractDlg& d) {
    env.boxes.Answer(DialogAnswer::No);
    ChooseMenu(d, ID_HELP_UNINSTALL);
    // Answering No stops after the question: no second box follows.
    EXPECT_EQ(env.boxes.requests.size(), 1u);
    EXPECT_EQ(store.ReadValue(RecentUrlEntryKey(1), ""), "http://one.example.test/");
  });
}

TEST_F(AboutCommandsTest, F1OpensTheHelpPageInTheBrowser) {
  Run([this](CExtractDlg& d) {
    d.activateWindow();
    // F1 reaches the dialog only once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_F1);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].rfind("file:///", 0), 0u) << shell.opened[0];
    EXPECT_NE(shell.opened[0].find("linkrake-help.html"), std::string::npos);
    EXPECT_EQ(TopLevel<QTextBrowser>(), nullptr);
  });
}

TEST_F(AboutCommandsTest, TheHelpCommandWithoutABrowserShowsTheProgramsHelpWindow) {
  // The shell now reports each open as failed, which makes F1 fall back to the program's own help
  // window.
  shell.defaultResult = false;
  Run([](CExtractDlg& d) {
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_F1);
    ASSERT_NE(TopLevel<QTextBrowser>(), nullptr);
    EXPECT_TRUE(TopLevel<QTextBrowser>()->isVisible());
  });
}

}  // namespace
}  // namespace linkrake::testing
