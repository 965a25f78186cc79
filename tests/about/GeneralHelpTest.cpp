// The general help text, byte for byte, and the one box that shows it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "about/HelpCommands.h"
#include "framework/AppName.h"
#include "framework/MessageBox.h"
#include "support/widgets/RecordingMessageBox.h"
#include "product/Product.h"

namespace linkrake {
namespace {

// The guide as the user must read it, written out here on its own.
std::string ExpectedGuide() {
  // The site appears exactly once, in Option 2's "(i.e. ...)" example, which the test on the start
  // and end below checks.
  const std::string site = kMakerSite;
  // Blanks before and after some line breaks are part of the text; the landmark cases list where
  // they fall.
  return std::string(
             "To extract links from a web page you have two options.\n--- Option 1 ---\nSave the "
             "page to a file.\nClick on File, Open... to open the saved file.\n") +
         "To make sure that even the relative URL's on the page\n appear in the list you may want "
         "to fill in the base address of the page.\n" +
         "--- Option 2 ---\nClick on HTML, Open URL... and type the address of the desired "
         "URL\n(i.e. " +
         site + ")\nor select a previous entered URL from the dropdown list.\n" +
         "\nLinks can be made in several ways. Choose the desired search option.\n<a href=\"...\"> "
         "searches for all links beginning with <a href=\"...\">\nhttp:// searches for all links "
         "beginning with http://\nftp:// searches for all links beginning with ftp://\nAll "
         "searches all kinds of links.\n" +
         "\nRemove duplicates removes all duplicate links in the list while searching.\nRemove "
         "lines that contain removes all links that contain specific words while searching.\n" +
         "\nClick on Linkrake to start the search.\nWhen done you can save the results to a text "
         "or HTML file.\nWith the Generate GetRight download list option you can generate \na "
         "download list that can be imported with GetRight (a download manager).";
}

// Exact equality: any change to wording, spacing or line breaks fails here, and the landmark cases
// point to the likely spot.
TEST(GeneralHelpTest, TheTextIsTheGuideByteForByte) {
  EXPECT_EQ(GeneralHelpText(), ExpectedGuide());
}

// A fragment that must occur verbatim somewhere in the help text; name becomes the test's name and
// what a failure prints.
struct Landmark {
  const char* name;
  const char* text;
};

// gtest prints a parameter through PrintTo, so failures show the short name instead of the
// fragment's raw bytes.
void PrintTo(const Landmark& c, std::ostream* os) { *os << c.name; }

class GeneralHelpLandmarkTest : public ::testing::TestWithParam<Landmark> {};

// Where a hand-made copy of the guide goes wrong first: the blank lines and blanks that
// cannot be seen.
TEST_P(GeneralHelpLandmarkTest, TheTextHoldsIt) {
  // The fragment may occur at any position; only its absence fails, and the failure message shows
  // the fragment.
  EXPECT_NE(GeneralHelpText().find(GetParam().text), std::string::npos) << GetParam().text;
}

// The lambda turns each name into the test's suffix, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Landmarks, GeneralHelpLandmarkTest,
    ::testing::Values(Landmark{"BlankLineBeforeLinks", "list.\n\nLinks can be made"},
                      Landmark{"BlankLineBeforeRemoveDuplicates",
                               "links.\n\nRemove duplicates removes"},
                      Landmark{"BlankLineBeforeTheSearch", "searching.\n\nClick on Linkrake"},
                      Landmark{"LeadingBlank", "page\n appear in the list"},
                      Landmark{"TrailingBlank", "you can generate \na download list"},
                      Landmark{"Option2RightAfterText2", "of the page.\n--- Option 2 ---\n"}),
    [](const ::testing::TestParamInfo<Landmark>& info) { return std::string(info.param.name); });

TEST(GeneralHelpTest, StartsAndEndsWithoutAFinalLineBreakAndNamesTheSiteOnce) {
  const std::string text = GeneralHelpText();
  // rfind starting at position 0 can only match at the start, so it returns 0 exactly when the
  // text begins with this sentence.
  EXPECT_EQ(text.rfind("To extract links from a web page you have two options.", 0), 0u);
  const std::string end = "(a download manager).";
  // Guards the substr below, where a text shorter than the ending would make the unsigned
  // subtraction wrap around.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  const std::string example = std::string("(i.e. ") + kMakerSite + ")\n";
  const auto at = text.find(example);
  ASSERT_NE(at, std::string::npos);
  // Searching from just past the example rules out any later mention of the site.
  EXPECT_EQ(text.find(kMakerSite, at + example.size()), std::string::npos);
}

TEST(GeneralHelpTest, ShowsOneInformationBoxCaptionedWithTheApplicationsName) {
  // The box's caption is the application name, set here from a path with no folder part.
  SetAppNameFromPath("Linkrake");
  testing::RecordingMessageBox boxes;
  ShowGeneralHelp();
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].text, ExpectedGuide());
  // The box has only an OK button and the information icon.
  EXPECT_EQ(boxes.requests[0].type, BoxType(BoxButtons::Ok, BoxIcon::Information));
  EXPECT_EQ(boxes.requests[0].caption, "Linkrake");
}

}  // namespace
}  // namespace linkrake
