// Dialog units: the rounding and the conversion that place every control, and the dialogs' font.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "framework/DialogUnits.h"

namespace linkrake {
namespace {

struct MulDivCase {
  const char* name;
  int number, numerator, denominator, expected;
};

class MulDivRounding : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounding, RoundsHalfAwayFromZeroWithoutOverflow) {
  const MulDivCase& c = GetParam();
  EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

const MulDivCase kMulDiv[] = {
    {"Exact", 12, 6, 4, 18},
    {"RoundsDown", 7, 5, 4, 9},    // 8.75 -> 9
    {"HalfRoundsUp", 1, 6, 4, 2},  // 1.5 -> 2
    {"BelowHalf", 5, 5, 8, 3},     // 3.125 -> 3
    {"NegativeHalfAwayFromZero", -1, 6, 4, -2},
    {"NegativeDenominator", 3, 5, -2, -8},  // -7.5 -> -8
    {"ProductBeyond32Bits", 1 << 20, 1 << 20, 1 << 10, 1 << 30},
    {"ZeroDenominator", 5, 5, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(MulDiv, MulDivRounding, ::testing::ValuesIn(kMulDiv),
                         [](const ::testing::TestParamInfo<MulDivCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(DialogUnits, MapDialogRectScalesEachSideByItsOwnBaseUnit) {
  const DialogBaseUnits base{6, 13};
  EXPECT_EQ(MapDialogRect(QRect(7, 103, 285, 172), base),
            QRect(MulDiv(7, 6, 4), MulDiv(103, 13, 8), MulDiv(285, 6, 4), MulDiv(172, 13, 8)));
  EXPECT_EQ(MapDialogX(4, base), 6);
  EXPECT_EQ(MapDialogY(8, base), 13);
}

TEST(DialogUnits, DialogFontIsTheDesktopsFontAtEightPointsOrAFamilyThePlatformHas) {
  const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  const QFont font = DialogFont();
  EXPECT_EQ(font.pixelSize(), qRound(8 * dpi / 72));
  if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
  }
  const QStringList families = QFontDatabase::families();
  if (families.isEmpty()) return;
  const QFont other = DialogFont(families.front().toUtf8().constData(), 12);
  EXPECT_EQ(other.family(), families.front());
  EXPECT_EQ(other.pixelSize(), qRound(12 * dpi / 72));
}

}  // namespace
}  // namespace linkrake
