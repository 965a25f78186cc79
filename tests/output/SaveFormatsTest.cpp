// The bytes each save writes, for each list, name and filter, read back from real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "OutputTestSupport.h"
#include "output/SaveFilters.h"
#include "output/SaveResults.h"

namespace linkrake {
namespace {

using test::DialogExtension;
using test::TinyList;

// Expected HTML head for a base; the base is joined by literal concatenation, so it must be a
// string literal. Each line ends with a space before CRLF.
#define HTML_HEAD(base)                                                                       \
  "<html> \r\n<head> \r\n<title>Morvane Linkrake results of " base                            \
  "</title> \r\n"                                                                             \
  "<meta name=\"GENERATOR\" content=\"Morvane\"> \r\n</head> \r\n<body bgcolor=\"#C0C0C0\"> " \
  "</body>\r\n"

const TinyList kEmpty{};
const TinyList kTwo{{"ftp://f.example/a%20b.zip", "http://x.example/"}};
// Items holding characters that HTML must escape.
const TinyList kMarkup{{"http://x/<script>alert(1)</script>", "http://y/?a=1&b=\"2\">"}};

// Each item, the last included, is followed by CRLF.
constexpr char kTwoPlain[] = "ftp://f.example/a%20b.zip\r\nhttp://x.example/\r\n";
// Each item serves as both the href and the link text, and each line ends in <br> and CRLF.
constexpr char kTwoAnchors[] =
    "<a href=\"ftp://f.example/a%20b.zip\">ftp://f.example/a%20b.zip</a><br>\r\n"
    "<a href=\"http://x.example/\">http://x.example/</a><br>\r\n";
constexpr char kBase[] = "http://base.example/";

// filter is the dialog's filter number: the cases use 1 to 4, and 0 and 5 as numbers outside that
// range. base goes into the HTML title, written is relative to the test's folder and bytes is the
// exact expected file.
struct SaveCase {
  const char* label;
  const TinyList* list;
  const char* name;  // as typed in the save dialog, below the test's folder
  int filter;
  const char* base;
  const char* written;  // the file that must appear
  std::string bytes;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.label; }

class SaveFormats : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveFormats, WritesExactBytesToChosenFile) {
  const SaveCase& c = GetParam();
  test::TempFolder folder;
  const std::string chosen = folder / c.name;
  // Makes any folder in the typed name, such as a.b, so that the save has somewhere to go.
  std::filesystem::create_directories(std::filesystem::path(chosen).parent_path());

  // DialogExtension gives "" for "links", "txt" for "page.txt" and "" for "a.b/links", because
  // only the file name is looked at.
  const SaveOutcome outcome = SaveLinks(*c.list, chosen, DialogExtension(chosen), c.filter, c.base);

  ASSERT_TRUE(outcome.Saved()) << outcome.error.message();
  EXPECT_EQ(outcome.message, "");
  // The path actually written, which may have an extension added: "links" with filter 2 becomes
  // links.html.
  EXPECT_EQ(outcome.target.path, folder / c.written);
  EXPECT_EQ(test::ReadBytes(folder / c.written), c.bytes);
  // Nothing but the written file is left beside it.
  const std::filesystem::path written(folder / c.written);
  // Lists the written file's own folder, which for a.b/links.html is a.b.
  EXPECT_EQ(test::EntriesOf(written.parent_path().string()),
            std::set<std::string>{written.filename().string()});
}

// A bare name gets .html with filter 2 and .txt otherwise; a typed extension is kept. Content
// follows both: filter 3 gives "URL: " lines only for a bare name, "page.txt" with filter 2 is
// still HTML, and "page.html" with filter 1 or 3 is plain.
INSTANTIATE_TEST_SUITE_P(
    OutputNames, SaveFormats,
    testing::Values(
        SaveCase{"BareNameTextFilter", &kTwo, "links", 1, kBase, "links.txt", kTwoPlain},
        SaveCase{"BareNameAllFilter", &kTwo, "links", 4, kBase, "links.txt", kTwoPlain},
        SaveCase{"BareNameHtmlFilter", &kTwo, "links", 2, kBase, "links.html",
                 HTML_HEAD("http://base.example/") + std::string(kTwoAnchors)},
        SaveCase{"BareNameDownloadFilter", &kTwo, "links", 3, kBase, "links.txt",
                 "URL: ftp://f.example/a%20b.zip\r\nURL: http://x.example/\r\n"},
        SaveCase{"TxtNameDownloadFilterIsPlain", &kTwo, "links.txt", 3, kBase, "links.txt",
                 kTwoPlain},
        SaveCase{"TxtNameHtmlFilterIsHtml", &kTwo, "page.txt", 2, kBase, "page.txt",
                 HTML_HEAD("http://base.example/") + std::string(kTwoAnchors)},
        SaveCase{"HtmlNameTextFilterIsPlain", &kTwo, "page.html", 1, kBase, "page.html", kTwoPlain},
        SaveCase{"HtmlNameDownloadFilterIsPlain", &kTwo, "page.html", 3, kBase, "page.html",
                 kTwoPlain},
        SaveCase{"DotInFolderIsNoExtension", &kTwo, "a.b/links", 2, kBase, "a.b/links.html",
                 HTML_HEAD("http://base.example/") + std::string(kTwoAnchors)},
        SaveCase{"UnknownFilterZeroIsPlain", &kTwo, "links", 0, kBase, "links.txt", kTwoPlain},
        SaveCase{"UnknownFilterFiveIsPlain", &kTwo, "links", 5, kBase, "links.txt", kTwoPlain}),
    [](const auto& info) { return std::string(info.param.label); });

// With no items the text formats write zero bytes and HTML writes only the head.
INSTANTIATE_TEST_SUITE_P(
    OutputEmptyList, SaveFormats,
    testing::Values(SaveCase{"Text", &kEmpty, "links", 1, kBase, "links.txt", ""},
                    SaveCase{"Html", &kEmpty, "links", 2, kBase, "links.html",
                             HTML_HEAD("http://base.example/")},
                    SaveCase{"DownloadList", &kEmpty, "links", 3, kBase, "links.txt", ""},
                    SaveCase{"AllFiles", &kEmpty, "links", 4, kBase, "links.txt", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// In the title, <, >, & and " are escaped, while ' and % pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    OutputHtmlTitle, SaveFormats,
    testing::Values(SaveCase{"EmptyBase", &kEmpty, "t", 2, "", "t.html", HTML_HEAD("")},
                    SaveCase{"StartTextBase", &kEmpty, "t", 2, "-", "t.html", HTML_HEAD("-")},
                    SaveCase{"BaseWithPercent", &kEmpty, "t", 2, "http://b/%41", "t.html",
                             HTML_HEAD("http://b/%41")},
                    SaveCase{"MarkupInBaseIsEscaped", &kEmpty, "t", 2, "a<b>&\"c\"'", "t.html",
                             HTML_HEAD("a&lt;b&gt;&amp;&quot;c&quot;'")}),
    [](const auto& info) { return std::string(info.param.label); });

// Plain text and the download list copy items as they are; HTML escapes the href and the link text
// the same way.
INSTANTIATE_TEST_SUITE_P(
    OutputMarkup, SaveFormats,
    testing::Values(
        SaveCase{"PlainUnchanged", &kMarkup, "m", 1, kBase, "m.txt",
                 "http://x/<script>alert(1)</script>\r\nhttp://y/?a=1&b=\"2\">\r\n"},
        SaveCase{"DownloadListUnchanged", &kMarkup, "m", 3, kBase, "m.txt",
                 "URL: http://x/<script>alert(1)</script>\r\nURL: http://y/?a=1&b=\"2\">\r\n"},
        SaveCase{
            "HtmlEscapedInAddressAndText", &kMarkup, "m", 2, "<i>", "m.html",
            HTML_HEAD("&lt;i&gt;") "<a href=\"http://x/&lt;script&gt;alert(1)&lt;/script&gt;\">"
                                   "http://x/&lt;script&gt;alert(1)&lt;/script&gt;</a><br>\r\n"
                                   "<a href=\"http://y/?a=1&amp;b=&quot;2&quot;&gt;\">"
                                   "http://y/?a=1&amp;b=&quot;2&quot;&gt;</a><br>\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// After the erase, the LF sits at pos, so the next search starts there and a lone CR is kept:
// "a\r\nb\r\n" becomes "a\nb\n".
std::string WithoutCarriageReturns(std::string text) {
  for (std::size_t pos = text.find("\r\n"); pos != std::string::npos;
       pos = text.find("\r\n", pos)) {
    text.erase(pos, 1);
  }
  return text;
}

// For every list and format, LF output must equal the CRLF output with each CRLF's CR removed, and
// must hold no CR at all; the base "<b>" also brings escaping into the HTML head.
TEST(OutputContent, LineFeedEndsDifferOnlyInTheLineEnds) {
  for (const TinyList* list : {&kEmpty, &kTwo, &kMarkup}) {
    for (SaveFormat format : {SaveFormat::PlainText, SaveFormat::Html, SaveFormat::DownloadList}) {
      const std::string crlf = BuildSaveContent(*list, format, "<b>", LineEnd::CrLf);
      const std::string lf = BuildSaveContent(*list, format, "<b>", LineEnd::Lf);
      EXPECT_EQ(lf, WithoutCarriageReturns(crlf)) << static_cast<int>(format);
      EXPECT_EQ(lf.find('\r'), std::string::npos);
    }
  }
}

// A line feed inside an item becomes the chosen line end, and a lone CR stays: "a\nb" gives
// "a\r\nb\r\n". The download list puts "URL: " only at each item's start, and leaving out the line
// end gives CRLF.
TEST(OutputContent, OnlyLineFeedsInTextsBecomeLineEnds) {
  const TinyList list{{"a\nb", "c\rd"}};
  EXPECT_EQ(BuildSaveContent(list, SaveFormat::PlainText, ""), "a\r\nb\r\nc\rd\r\n");
  EXPECT_EQ(BuildSaveContent(list, SaveFormat::DownloadList, "", LineEnd::Lf),
            "URL: a\nb\nURL: c\rd\n");
}

// Descriptions and patterns are compared exactly, including "All files(*.*)" with no space before
// the parenthesis.
TEST(OutputFilters, OfferFourFiltersInDialogOrder) {
  const std::pair<const char*, const char*> expected[] = {
      {"Text files (*.txt)", "*.txt"},
      {"HTML files (*.html)", "*.html"},
      {"GetRight download list (*.txt)", "*.txt"},
      {"All files(*.*)", "*.*"},
  };
  // Asserted first, so that the loop never indexes past either array.
  ASSERT_EQ(kSaveFilters.size(), std::size(expected));
  for (std::size_t i = 0; i < kSaveFilters.size(); ++i) {
    EXPECT_EQ(kSaveFilters[i].description, expected[i].first);
    EXPECT_EQ(kSaveFilters[i].pattern, expected[i].second);
  }
}

}  // namespace
}  // namespace linkrake
