// Bytes become text only to be shown: valid UTF-8 as UTF-8, anything else byte by byte as
// Windows-1252, never a replacement character.
#include "framework/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace linkrake {
namespace {

struct ShownCase {
  const char* label;
  std::string bytes;
  QString shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.label; }

class DisplayTextCases : public testing::TestWithParam<ShownCase> {};

TEST_P(DisplayTextCases, ShowsBytesAsAPersonReadsThem) {
  const ShownCase& c = GetParam();
  const QString shown = DisplayText(c.bytes);
  EXPECT_EQ(shown, c.shown) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
}

INSTANTIATE_TEST_SUITE_P(
    DisplayText, DisplayTextCases,
    testing::Values(
        ShownCase{"Empty", "", QString()},
        ShownCase{"Ascii", "http://a.example/", QStringLiteral("http://a.example/")},
        ShownCase{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral(u"caf\u00E9 \u20AC")},
        // A byte order mark is kept as a character, as the bytes hold it.
        ShownCase{"Utf8Bom", "\xEF\xBB\xBFx", QStringLiteral(u"\uFEFFx")},
        ShownCase{"EmbeddedNul", std::string("a\0b", 3),
                  QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b')},
        ShownCase{"Latin1", "caf\xE9", QStringLiteral(u"caf\u00E9")},
        ShownCase{"Windows1252Quotes", "\x93q\x94 \x80", QStringLiteral(u"\u201Cq\u201D \u20AC")},
        // Bytes Windows-1252 leaves unassigned keep their control code points.
        ShownCase{"Unassigned", "\x81\x8D\x8F\x90\x9D\xE9",
                  QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D\u00E9")},
        // One bad byte makes the whole text Windows-1252, valid UTF-8 sequences too.
        ShownCase{"MixedFallsBackWhole", "\xC3\xA9\xE9", QStringLiteral(u"\u00C3\u00A9\u00E9")},
        ShownCase{"TruncatedSequence", "ab\xE2\x82", QStringLiteral(u"ab\u00E2\u201A")}));

}  // namespace
}  // namespace linkrake
