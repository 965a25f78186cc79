// Dialog units: the conversion that places every control, and the dialogs' font.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "framework/CDialog.h"

namespace linkrake {
namespace {

TEST(DialogUnits, MapDialogRectScalesEachSideByItsOwnBaseUnitRoundingHalfUp) {
  // x and width by 6/4, y and height by 13/8: 7 -> 10.5 -> 11, 103 -> 167.375 -> 167,
  // 285 -> 427.5 -> 428, 172 -> 279.5 -> 280.
  EXPECT_EQ(MapDialogRect(QRect(7, 103, 285, 172), {6, 13}), QRect(11, 167, 428, 280));
  EXPECT_EQ(MapDialogRect(QRect(4, 8, 5, 3), {6, 13}), QRect(6, 13, 8, 5));  // 7.5, 4.875
}

TEST(DialogUnits, DialogFontIsTheDesktopsFontAtEightPoints) {
  const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  const QFont font = DialogFont();
  EXPECT_EQ(font.pixelSize(), qRound(8 * dpi / 72));
  if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
  }
}

}  // namespace
}  // namespace linkrake
