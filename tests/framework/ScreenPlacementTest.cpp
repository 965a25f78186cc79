// Windows lie wholly on their screen, title bar included.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <vector>

#include "framework/CDialog.h"
#include "framework/CDialog.h"
#include "support/widgets/ModalTestKit.h"

namespace linkrake {
namespace {

// FrameOnScreen returns the top-left that brings the frame onto the available area. Off the bottom
// right: x is 1280 − 500 = 780 and y is 1024 − 400 = 624. When the frame is too big, its top-left
// is pinned to the area's corner, so the title bar stays reachable.
TEST(ScreenPlacement, AFrameMovesInAsLittleAsItTakes) {
  struct Case {
    const char* what;
    QRect frame;
    QRect available;
    QPoint placed;
  };
  const QRect screen(0, 0, 1280, 1024);
  const std::vector<Case> cases = {
      {"on the screen already", {100, 50, 500, 400}, screen, {100, 50}},
      // QT_SCALE_FACTOR=2: a tall window centred by its client, title bar above the top.
      {"title bar above the top", {98, -20, 1048, 973}, screen, {98, 0}},
      {"off the bottom right", {1000, 900, 500, 400}, screen, {780, 624}},
      {"off the top left", {-30, -40, 500, 400}, screen, {0, 0}},
      {"a panel above: the free area starts lower",
       {10, 0, 500, 400},
       {0, 30, 1280, 994},
       {10, 30}},
      {"a second screen on the right", {1200, 100, 500, 400}, {1280, 0, 1920, 1080}, {1280, 100}},
      {"larger than the screen: its title bar stays on it", {-5, 300, 1400, 1100}, screen, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameOnScreen(c.frame, c.available), c.placed) << c.what;
}

TEST(ScreenPlacement, ADialogShownOffTheScreenComesOnIt) {
  testing::ModalTestKit kit;
  CDialog dialog;
  dialog.resize(300, 120);
  QRect frame;
  QRect available;
  // Placement may land after the dialog is shown, so qWaitFor polls until the frame lies within
  // the available geometry before it is recorded.
  kit.OnNextModal<CDialog>([&](CDialog& shown) {
    available = shown.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(shown.frameGeometry()); }));
    frame = shown.frameGeometry();
    shown.EndDialog(IDCANCEL);
  });
  // The start position is far outside any screen, so DoModal has to move the dialog.
  dialog.move(-300, 5000);
  dialog.DoModal();
  EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
}

}  // namespace
}  // namespace linkrake
