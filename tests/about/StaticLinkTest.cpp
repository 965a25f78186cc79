// The hyperlink control on a plain window: how it is drawn before and after a click, what a
// click opens, and which kinds of static are drawn as a link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <ostream>
#include <string>

#include "LinkPixels.h"
#include "about/CStaticLink.h"
#include "support/widgets/RecordingShell.h"

namespace linkrake {
namespace {

using testing::AreaInWindow;
using testing::CountPixels;
using testing::PaintedWindow;
using testing::RecordingShell;

const QColor kBlue(0, 0, 255);
const QColor kPurple(128, 0, 128);
// A green distinct from both link colours, so background pixels are never counted as link text.
const QColor kBackground(0, 160, 0);
constexpr char kAddress[] = "http://www.example.test/links";

// A window with a distinct background and one link on it.
class StaticLinkTest : public ::testing::Test {
 protected:
  // With auto-fill, the window paints its palette's Window colour, so any pixel the link does not
  // draw shows kBackground.
  void SetUp() override {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(320, 60);
    // The window is the link's Qt parent and deletes it, so the raw pointer is never deleted here.
    link = new CStaticLink(&window);
    link->setGeometry(10, 10, 300, 30);
    link->setText(kAddress);
  }

  // Paints the window and counts pixels of one colour inside the link's area only.
  int Pixels(QColor color) { return CountPixels(PaintedWindow(*link), AreaInWindow(*link), color); }
  void Click() { QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5)); }

  QWidget window;
  CStaticLink* link = nullptr;
  RecordingShell shell;
};

TEST_F(StaticLinkTest, FirstPaintDrawsTheTextUnderlinedInBlueOnTheParentsBackground) {
  // The underlined font does not exist until the first paint.
  EXPECT_FALSE(link->m_underlineFont.has_value());

  const QImage painted = PaintedWindow(*link);
  const QRect area = AreaInWindow(*link);
  EXPECT_GT(CountPixels(painted, area, kBlue), 0);
  EXPECT_EQ(CountPixels(painted, area, kPurple), 0);
  // Nothing behind the text is painted: the link's corner shows the window's colour.
  EXPECT_EQ(painted.pixelColor(area.bottomRight()).rgb(), kBackground.rgb());
  // One pixel in from the top-left corner, also off the text, shows the window colour as well.
  EXPECT_EQ(painted.pixelColor(area.topLeft() + QPoint(1, 1)).rgb(), kBackground.rgb());

  ASSERT_TRUE(link->m_underlineFont.has_value());
  EXPECT_TRUE(link->m_underlineFont->underline());
  EXPECT_EQ(link->m_underlineFont->family(), link->font().family());
  EXPECT_EQ(link->m_underlineFont->pointSizeF(), link->font().pointSizeF());
  // The underline lives only in the copy used for drawing; the control's own font is left without
  // it.
  EXPECT_FALSE(link->font().underline());
  EXPECT_FALSE(link->m_visited);
  // No hover effect and no pointer of its own.
  EXPECT_FALSE(link->testAttribute(Qt::WA_SetCursor));
  EXPECT_FALSE(link->testAttribute(Qt::WA_Hover));
}

// After the first paint, setFont no longer changes the underlined font: doubling the point size
// leaves m_underlineFont equal to the first copy.
TEST_F(StaticLinkTest, TheUnderlinedFontIsMadeOnceFromTheFontOfTheFirstPaint) {
  PaintedWindow(*link);
  ASSERT_TRUE(link->m_underlineFont.has_value());
  const QFont first = *link->m_underlineFont;
  QFont bigger = link->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 2);
  link->setFont(bigger);
  PaintedWindow(*link);
  EXPECT_EQ(*link->m_underlineFont, first);
}

// opens chooses whether the shell reports success; afterwards colorAfter must be present and
// colorGone absent, with beeps beeps.
struct ClickCase {
  const char* name;
  bool opens;
  QColor colorAfter;
  QColor colorGone;
  int beeps;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class StaticLinkClickTest : public StaticLinkTest,
                            public ::testing::WithParamInterface<ClickCase> {};

// Whatever the outcome, a click makes exactly one attempt, with the link's text as the address,
// and that text is kept in m_url.
TEST_P(StaticLinkClickTest, OneAttemptToOpenTheTextThenPurpleOnSuccessOrABeep) {
  const ClickCase& c = GetParam();
  // Also the first paint, which creates the font the underline check at the end reads.
  ASSERT_GT(Pixels(kBlue), 0);
  if (c.opens)
    shell.Succeed();
  else
    shell.Fail();
  Click();

  ASSERT_EQ(shell.opened, std::vector<std::string>{kAddress});
  EXPECT_EQ(link->m_url, kAddress);
  EXPECT_EQ(link->m_visited, c.opens);
  EXPECT_EQ(shell.beeps, c.beeps);
  EXPECT_GT(Pixels(c.colorAfter), 0);
  EXPECT_EQ(Pixels(c.colorGone), 0);
  // Still underlined: the same font serves both colours.
  EXPECT_TRUE(link->m_underlineFont->underline());
}

// Success: purple replaces blue and there is no beep. Failure: blue stays, no purple, and one
// beep.
INSTANTIATE_TEST_SUITE_P(Outcomes, StaticLinkClickTest,
                         ::testing::Values(ClickCase{"OpenSucceeds", true, kPurple, kBlue, 0},
                                           ClickCase{"OpenFails", false, kBlue, kPurple, 1}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                           return std::string(info.param.name);
                         });

// The first click fails but still fixes the address from the text, so the second click, after the
// text changed, opens kAddress again.
TEST_F(StaticLinkTest, TheAddressIsTakenFromTheTextAtTheFirstClickAndKept) {
  PaintedWindow(*link);
  shell.Fail();
  Click();
  link->setText("http://elsewhere.test/");
  shell.Succeed();
  Click();
  EXPECT_EQ(shell.opened, (std::vector<std::string>{kAddress, kAddress}));
  EXPECT_EQ(shell.beeps, 1);
  EXPECT_TRUE(link->m_visited);
  // Once visited, a failed open does not turn it blue again.
  shell.Fail();
  Click();
  EXPECT_TRUE(link->m_visited);
  EXPECT_GT(Pixels(kPurple), 0);
  EXPECT_EQ(Pixels(kBlue), 0);
}

// Four events make one open for the whole sequence, so the double-click event does not open the
// link a second time.
TEST_F(StaticLinkTest, ADoubleClickOpensOnce) {
  PaintedWindow(*link);
  // What the window system delivers for a double click: press, release, double click, release.
  const QPointF at(5, 5);
  const QPointF global = link->mapToGlobal(at);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // Release events carry no held buttons and the others hold the left one, as the window system
    // reports it after each event.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(link, &event);
  }
  EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(StaticLinkTest, APressDraggedOffTheLinkOpensNothing) {
  PaintedWindow(*link);
  QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
  // Released 20 pixels left of the control: nothing opens and there is no beep, so no open was
  // even attempted.
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, 5));
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(shell.beeps, 0);
}

TEST_F(StaticLinkTest, OtherButtonsOpenNothing) {
  PaintedWindow(*link);
  QTest::mouseClick(link, Qt::RightButton, {}, QPoint(5, 5));
  // Only the left button opens the link.
  QTest::mouseClick(link, Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_TRUE(shell.opened.empty());
}

struct LookCase {
  const char* name;
  Qt::Alignment alignment;
  bool picture;  // shows a picture instead of its text
  bool drawnAsLink;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class StaticLinkLookTest : public StaticLinkTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(StaticLinkLookTest, TextLooksLikeALinkAPictureDoesNotButBothOpenOnAClick) {
  const LookCase& c = GetParam();
  // The horizontal alignment varies per case, while the vertical one is held at the top.
  link->setAlignment(c.alignment | Qt::AlignTop);
  if (c.picture) {
    QPixmap picture(16, 16);
    picture.fill(Qt::yellow);
    link->setPixmap(picture);
    link->setText(kAddress);  // what a click opens; a label shows one or the other
    link->setPixmap(picture);
  }

  // A picture gets neither blue text nor an underlined font, while text is drawn as a link
  // whatever its alignment.
  EXPECT_EQ(Pixels(kBlue) > 0, c.drawnAsLink);
  EXPECT_EQ(link->m_underlineFont.has_value(), c.drawnAsLink);

  Click();
  EXPECT_EQ(shell.opened.size(), 1u);
  EXPECT_TRUE(link->m_visited);
  // Even when visited, a picture shows no purple, yet the click still opened it once.
  EXPECT_EQ(Pixels(kPurple) > 0, c.drawnAsLink);
}

INSTANTIATE_TEST_SUITE_P(Looks, StaticLinkLookTest,
                         ::testing::Values(LookCase{"Left", Qt::AlignLeft, false, true},
                                           LookCase{"Center", Qt::AlignHCenter, false, true},
                                           LookCase{"Right", Qt::AlignRight, false, true},
                                           LookCase{"Picture", Qt::AlignLeft, true, false}),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace linkrake
