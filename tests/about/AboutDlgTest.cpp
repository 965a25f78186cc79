// The About box: its controls, its link at work inside the box, and a new link for every
// showing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "LinkPixels.h"
#include "about/CAboutDlg.h"
#include "support/widgets/WidgetText.h"
#include "support/widgets/ModalTestKit.h"
#include "support/widgets/RecordingShell.h"
#include "product/Product.h"
#include "res/ResourceIds.h"

namespace linkrake {
namespace {

using testing::AreaInWindow;
using testing::CountPixels;
using testing::ModalTestKit;
using testing::PaintedWindow;
using testing::RecordingShell;

// The two colours the pixel counts look for: the link's text is expected in this blue before a
// successful open and in the purple below after one, and the tests check that the other colour is
// absent.
const QColor kBlue(0, 0, 255);
const QColor kPurple(128, 0, 128);

// Clicks at (3, 3) in the link's own coordinates, so the press and release both go to the link
// control itself rather than to the dialog.
void ClickLink(CStaticLink& link) { QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3)); }

// The placed controls are checked by position (version text, link, OK, icon), so reordering the
// dialog's controls breaks these indexes.
TEST(AboutDlgTest, ShowsTheNameTheVersionTheLinkTheIconAndOk) {
  ModalTestKit kit;
  CAboutDlg about;
  // The checks run inside the handler while the box is up, and clicking OK at its end is what lets
  // DoModal return IDOK.
  kit.OnNextModal<CAboutDlg>([](CAboutDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "About Linkrake");
    const std::vector<QWidget*> controls = testing::PlacedControls(*dialog.ClientArea());
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(testing::WidgetText(controls[0]), "Linkrake Version 2.2");
    // ASSERT rather than EXPECT, since the checks below reach the link through m_link and would
    // test the wrong control if the second placed control were something else.
    ASSERT_EQ(controls[1], &dialog.m_link);
    EXPECT_EQ(dialog.GetDlgItem<CStaticLink>(IDC_LINK), &dialog.m_link);
    EXPECT_EQ(testing::WidgetText(&dialog.m_link), kMakerSite);
    EXPECT_TRUE(dialog.m_link.isVisible());
    auto* ok = qobject_cast<QPushButton*>(controls[2]);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text().toStdString(), "OK");
    // A default button is the one Enter presses in a dialog, which is why the keyboard test below
    // needs Enter on the link to stay with the link.
    EXPECT_TRUE(ok->isDefault());
    auto* icon = qobject_cast<QLabel*>(controls[3]);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

TEST(AboutDlgTest, TheLinkOpensTheMakersSiteAndTurnsPurpleWhileTheBoxStaysOpen) {
  ModalTestKit kit;
  RecordingShell shell;
  CAboutDlg about;
  kit.OnNextModal<CAboutDlg>([&shell](CAboutDlg& dialog) {
    CStaticLink& link = dialog.m_link;
    // This first paint is also what creates m_underlineFont, which the ASSERT below relies on.
    const QImage before = PaintedWindow(link);
    const QRect area = AreaInWindow(link);
    EXPECT_GT(CountPixels(before, area, kBlue), 0);
    // Drawn on the dialog's own background.
    EXPECT_EQ(before.pixelColor(area.bottomRight()).rgb(),
              dialog.palette().color(QPalette::Window).rgb());
    ASSERT_TRUE(link.m_underlineFont.has_value());
    EXPECT_EQ(link.m_underlineFont->family(), dialog.ClientArea()->font().family());

    // One click must open the site exactly once and leave the box running, and the repaint then
    // shows only purple.
    ClickLink(link);
    EXPECT_EQ(shell.opened, std::vector<std::string>{kMakerSite});
    EXPECT_TRUE(dialog.IsRunning());
    const QImage after = PaintedWindow(link);
    EXPECT_GT(CountPixels(after, area, kPurple), 0);
    EXPECT_EQ(CountPixels(after, area, kBlue), 0);
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(about.DoModal(), IDOK);
  // No beep, since the shell is not set to fail here, unlike in the failed-open test below.
  EXPECT_EQ(shell.beeps, 0);
}

// Both values recorded at open are false, so each showing builds a fresh link instead of reusing
// one marked visited by the showing before.
TEST(AboutDlgTest, EveryShowingStartsWithABlueLinkAgain) {
  ModalTestKit kit;
  RecordingShell shell;
  std::vector<bool> visitedAtOpen;
  std::vector<int> bluePixelsAtOpen;
  // Each pass queues one handler, so the two ShowAboutBox calls below each consume one.
  for (int showing = 0; showing < 2; ++showing) {
    kit.OnNextModal<CAboutDlg>([&](CAboutDlg& dialog) {
      CStaticLink& link = dialog.m_link;
      visitedAtOpen.push_back(link.m_visited);
      bluePixelsAtOpen.push_back(CountPixels(PaintedWindow(link), AreaInWindow(link), kBlue));
      ClickLink(link);
      EXPECT_TRUE(link.m_visited);
      // Escape closes the box, so ShowAboutBox returns and the next showing can start.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
  }
  ShowAboutBox();
  ShowAboutBox();
  EXPECT_EQ(visitedAtOpen, (std::vector<bool>{false, false}));
  ASSERT_EQ(bluePixelsAtOpen.size(), 2u);
  EXPECT_GT(bluePixelsAtOpen[0], 0);
  EXPECT_GT(bluePixelsAtOpen[1], 0);
  EXPECT_EQ(shell.opened.size(), 2u);
}

// From the keyboard: OK has the focus at first, Tab reaches the link, and Enter or Space opens
// it there (not the default button, which would close the box).
TEST(AboutDlgTest, TabReachesTheLinkAndEnterOrSpaceOpensIt) {
  ModalTestKit kit;
  RecordingShell shell;
  kit.OnNextModal<CAboutDlg>([&shell](CAboutDlg& dialog) {
    dialog.activateWindow();
    // Makes the dialog the active window so that QApplication::focusWidget reports the focus
    // inside it.
    QApplication::setActiveWindow(&dialog);
    CStaticLink& link = dialog.m_link;
    ASSERT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDOK));
    // Starting from OK each time, both Tab and Backtab must land on the link, so the link is next
    // to OK in the tab order in both directions.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      dialog.GetDlgItem(IDOK)->setFocus();
      QTest::keyClick(QApplication::focusWidget(), key);
      EXPECT_EQ(QApplication::focusWidget(), &link) << key;
    }
    // Return goes to the focused link, and the box still running afterwards shows the default OK
    // button did not take it.
    QTest::keyClick(&link, Qt::Key_Return);
    QTest::keyClick(&link, Qt::Key_Space);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{kMakerSite, kMakerSite}));
    EXPECT_TRUE(link.m_visited);
    EXPECT_TRUE(dialog.IsRunning());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(accessible, nullptr);
    // The accessible name is the address itself.
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), kMakerSite);
  });
  ShowAboutBox();
}

TEST(AboutDlgTest, AFailedOpenBeepsAndLeavesTheLinkBlue) {
  ModalTestKit kit;
  RecordingShell shell;
  // Every open through the shell now reports failure.
  shell.defaultResult = false;
  kit.OnNextModal<CAboutDlg>([&shell](CAboutDlg& dialog) {
    CStaticLink& link = dialog.m_link;
    // Painted once only so the link's underlined font exists before the click; the image is
    // discarded.
    PaintedWindow(link);
    ClickLink(link);
    EXPECT_EQ(shell.beeps, 1);
    // A failed open leaves m_visited false, which keeps the repaint blue.
    EXPECT_FALSE(link.m_visited);
    const QImage after = PaintedWindow(link);
    EXPECT_GT(CountPixels(after, AreaInWindow(link), kBlue), 0);
    EXPECT_EQ(CountPixels(after, AreaInWindow(link), kPurple), 0);
  });
  ShowAboutBox();
}

}  // namespace
}  // namespace linkrake
