// Saved HTML pages hold no live script link: which texts a browser would run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/LinkScheme.h"
#include "output/SaveContent.h"

namespace linkrake {
namespace {

// Gives BuildSaveContent a count and the text at an index. The index is not checked against the
// vector, so i must stay below GetItemCount().
struct TinyList {
  std::vector<std::string> items;
  std::size_t GetItemCount() const { return items.size(); }
  std::string_view GetItemText(std::size_t i) const { return items[i]; }
};

// Each case pairs a text with whether IsWebLink must accept it. Texts with no scheme count as web
// links: relative paths, fragments, the empty text, and words before a colon that start with a
// digit or hold a blank. Any scheme other than http, https and ftp is refused, even when control
// bytes come first or tabs and line breaks sit inside the scheme word.
TEST(LinkScheme, OnlyWebSchemesAndRelativeAddressesAreWebLinks) {
  const std::pair<std::string, bool> cases[] = {
      {"http://a.example/", true},
      {"HTTPS://a.example/", true},
      {"Ftp://f.example/x.zip", true},
      {"page.html", true},
      {"/rel/one.html", true},
      {"../up?x=a:b", true},
      {"#top", true},
      {"", true},
      {"1abc:foo", true},  // a scheme begins with a letter
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"  \x01javascript:alert(1)", false},
      {"java\tscr\nipt:alert(1)", false},
      {"jav\rascript:x", false},
      {"data:text/html,<script>", false},
      {"vbscript:msgbox", false},
      {"mailto:a@b.example", false},
      {"x-y.z+w:thing", false},
      {"ht tp:x", true},  // a blank inside is no scheme
  };
  for (const auto& [text, web] : cases) EXPECT_EQ(IsWebLink(text), web) << text;
}

// IsBrowserAddress is narrower than IsWebLink. Relative and empty texts are refused, and so are
// "http:/a" with its single slash and a text that starts with a blank.
TEST(LinkScheme, BrowserAddressesAreHttpHttpsAndFtpInAnyCase) {
  const std::pair<std::string, bool> cases[] = {
      {"http://a.example/", true}, {"HTTPS://a.example/", true},
      {"Ftp://f.example/", true},  {"http:/a", false},
      {"javascript:x", false},     {"file:///etc/passwd", false},
      {" http://a/", false},       {"", false},
  };
  for (const auto& [text, browser] : cases) EXPECT_EQ(IsBrowserAddress(text), browser) << text;
}

// A script text keeps its escaped visible text, but its anchor has no href. Quotes and angle
// brackets become entities in both the href and the anchor text.
TEST(LinkScheme, HtmlSaveWritesScriptLinksWithoutHrefAndLeavesTheRestAsItWas) {
  const TinyList list{{"http://a.example/?q=\"x\"", "javascript:alert(\"<hi>\")", "page.html"}};
  const std::string html = BuildSaveContent(list, SaveFormat::Html, "b", LineEnd::Lf);
  // The items follow the closing body tag and its newline, eight characters in all, so the
  // substring starts at the first anchor.
  const std::string items = html.substr(html.find("</body>\n") + 8);
  EXPECT_EQ(
      items,
      "<a href=\"http://a.example/?q=&quot;x&quot;\">http://a.example/?q=&quot;x&quot;</a><br>\n"
      "<a>javascript:alert(&quot;&lt;hi&gt;&quot;)</a><br>\n"
      "<a href=\"page.html\">page.html</a><br>\n");
  // The other formats keep every text as it is.
  EXPECT_EQ(BuildSaveContent(list, SaveFormat::PlainText, "", LineEnd::Lf),
            "http://a.example/?q=\"x\"\njavascript:alert(\"<hi>\")\npage.html\n");
}

}  // namespace
}  // namespace linkrake
