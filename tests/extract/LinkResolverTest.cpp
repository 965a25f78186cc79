/*
 * Checks that LinkResolver::Resolve turns a base address and a link target into one address, and
 * that the link scanner and the search engine use it. ExpectResolved runs many targets against one
 * base through a single resolver, so resolving again with a base already read is exercised on
 * every case after the first. Refused pairs must return false, and a sequence of alternating bases
 * checks that nothing from one base carries into the next. ScanResolved scans the same line with
 * and without a resolver, setting plain joining beside resolving, and the last test compares a
 * search on one thread with one on three.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "extract/LinkResolver.h"
#include "extract/LinkScanner.h"
#include "extract/SearchEngine.h"

namespace linkrake {
namespace {

using Strings = std::vector<std::string>;

// One target and the address expected from resolving it against the base that ExpectResolved is
// given.
struct Case {
  const char* target;
  const char* resolved;
};

// One resolver serves every case of a call, with the same base each time; both the success flag
// and the output are checked, and each failure message names the base and the target.
void ExpectResolved(const char* base, const std::vector<Case>& cases) {
  LinkResolver resolver;
  for (const Case& c : cases) {
    std::string out;
    // Resolve reports success through its return value and writes the address to out; out is fresh
    // for each case, so no earlier result can pass for this one.
    EXPECT_TRUE(resolver.Resolve(base, c.target, out)) << base << " + " << c.target;
    EXPECT_EQ(out, c.resolved) << base << " + " << c.target;
  }
}

// RFC 3986, section 5.4: the normal examples, then the abnormal ones as a strict parser reads
// them.
TEST(LinkResolver, ResolvesTheExamplesOfTheStandard) {
  ExpectResolved("http://a/b/c/d;p?q", {
                                           {"g:h", "g:h"},
                                           {"g", "http://a/b/c/g"},
                                           {"./g", "http://a/b/c/g"},
                                           {"g/", "http://a/b/c/g/"},
                                           {"/g", "http://a/g"},
                                           {"//g", "http://g"},
                                           {"?y", "http://a/b/c/d;p?y"},
                                           {"g?y", "http://a/b/c/g?y"},
                                           {"#s", "http://a/b/c/d;p?q#s"},
                                           {"g#s", "http://a/b/c/g#s"},
                                           {"g?y#s", "http://a/b/c/g?y#s"},
                                           {";x", "http://a/b/c/;x"},
                                           {"g;x", "http://a/b/c/g;x"},
                                           {"g;x?y#s", "http://a/b/c/g;x?y#s"},
                                           {"", "http://a/b/c/d;p?q"},
                                           {".", "http://a/b/c/"},
                                           {"./", "http://a/b/c/"},
                                           {"..", "http://a/b/"},
                                           {"../", "http://a/b/"},
                                           {"../g", "http://a/b/g"},
                                           {"../..", "http://a/"},
                                           {"../../", "http://a/"},
                                           {"../../g", "http://a/g"},
                                           // abnormal
                                           {"../../../g", "http://a/g"},
                                           {"../../../../g", "http://a/g"},
                                           {"/./g", "http://a/g"},
                                           {"/../g", "http://a/g"},
                                           {"g.", "http://a/b/c/g."},
                                           {".g", "http://a/b/c/.g"},
                                           {"g..", "http://a/b/c/g.."},
                                           {"..g", "http://a/b/c/..g"},
                                           {"./../g", "http://a/b/g"},
                                           {"./g/.", "http://a/b/c/g/"},
                                           {"g/./h", "http://a/b/c/g/h"},
                                           {"g/../h", "http://a/b/c/h"},
                                           {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
                                           {"g;x=1/../y", "http://a/b/c/y"},
                                           {"g?y/./x", "http://a/b/c/g?y/./x"},
                                           {"g?y/../x", "http://a/b/c/g?y/../x"},
                                           {"g#s/./x", "http://a/b/c/g#s/./x"},
                                           {"g#s/../x", "http://a/b/c/g#s/../x"},
                                           {"http:g", "http:g"},
                                           // Empty segments stay, as many as there were.
                                           {"..//g", "http://a/b//g"},
                                           {"../../..///g/", "http://a///g/"},
                                           {"../..////g", "http://a////g"},
                                           {"g//../h", "http://a/b/c/g/h"},
                                       });
}

// Whatever bytes a page holds come out as they stood, resolved as a browser's address bar
// shows them.
TEST(LinkResolver, KeepsTheBytesAsTheyCame) {
  // Nothing is escaped or unescaped, so "%2e%2E" is never taken as "..". Spaces, tabs and CRs
  // around a target are dropped while inner ones stay, and a target of blanks alone resolves to
  // the base itself. The fragment runs from the first "#" to the end, with any later "#" or "?" in
  // it.
  ExpectResolved("http://h/x/y.html",
                 {
                     {"../a b|c", "http://h/a b|c"},
                     {"caf\xc3\xa9/../menu \xe9t\xe9.html", "http://h/x/menu \xe9t\xe9.html"},
                     {"100%.html", "http://h/x/100%.html"},
                     {"%zz/../%4", "http://h/x/%4"},
                     {"a%20b", "http://h/x/a%20b"},  // an escape stays one
                     {"a%2520b c", "http://h/x/a%2520b c"},
                     {"%2e%2E/g", "http://h/x/%2e%2E/g"},  // escaped dots are no dot segment
                     {"list.php?a[]=1&b={2}#^top", "http://h/x/list.php?a[]=1&b={2}#^top"},
                     {"\"q\"<b>\\c`", "http://h/x/\"q\"<b>\\c`"},
                     {"tab\there", "http://h/x/tab\there"},
                     {" \t../around.html \r", "http://h/around.html"},  // as a browser drops them
                     {"  ", "http://h/x/y.html"},
                     {"#a#b?c", "http://h/x/y.html#a#b?c"},
                     {"p?q#a#b#", "http://h/x/p?q#a#b#"},
                     {"../../../../sp ace/", "http://h/sp ace/"},
                     {"?x y", "http://h/x/y.html?x y"},
                     {"#frag ment|", "http://h/x/y.html#frag ment|"},
                     {"//other host/p q", "http://other host/p q"},
                     {"//[::1]:8080/a b", "http://[::1]:8080/a b"},
                     {"//[fe80::1]/p", "http://[fe80::1]/p"},  // not written out in full
                     // A first segment with a ":" after no scheme is a path, as to a browser.
                     {"10:30.html", "http://h/x/10:30.html"},
                     {"a b:c", "http://h/x/a b:c"},
                     {":x", "http://h/x/:x"},
                     {"mailto:someone@h", "mailto:someone@h"},
                     {"javascript:go('a b')", "javascript:go('a b')"},
                 });
  // The base's bytes are kept too, its escapes among them.
  ExpectResolved("http://h/a b/%41%zz/c\xe9.html?q r#f",
                 {
                     {"d", "http://h/a b/%41%zz/d"},
                     {"../d e", "http://h/a b/d e"},
                     {"", "http://h/a b/%41%zz/c\xe9.html?q r"},
                     {"#g", "http://h/a b/%41%zz/c\xe9.html?q r#g"},
                 });
  ExpectResolved("http://[::1]:8080/dir/page.html", {{"../x y", "http://[::1]:8080/x y"}});
  // Letter case of scheme and host stays as given.
  ExpectResolved("HTTP://Site.Example", {{"p", "HTTP://Site.Example/p"}});
  ExpectResolved("ftp://mirror", {{"pub/a.zip", "ftp://mirror/pub/a.zip"}});
}

// Resolve returns false when the base does not parse as an address (text before its scheme), when
// a port is not a number, or when a bracketed host has no closing "]". These are checked with and
// without spaces in the target.
TEST(LinkResolver, RefusesWhatNamesNoPlaceToResolveAgainst) {
  const struct {
    const char* base;
    const char* target;
  } cases[] = {
      {"see http://site", "a.html"},  // a base rule's base that is no address
      {"see http://site", "a b.html"}, {"http://h:port/", "x"},    {"http://h/x", "//h:port/y"},
      {"http://h/x", "//h:port/y z"},  {"http://h/x", "//[::1/y"},
  };
  // One resolver is shared by every refused pair, so a refusal must not depend on what an earlier
  // case read.
  LinkResolver resolver;
  for (const auto& c : cases) {
    std::string out;
    // Only the return value is checked; what out holds after a refusal is left untested.
    EXPECT_FALSE(resolver.Resolve(c.base, c.target, out)) << c.base << " + " << c.target;
  }
}

// A resolver keeps the base it read last; another base must be read afresh.
TEST(LinkResolver, EachBaseIsItsOwn) {
  // One resolver and one output string go through all the steps. A base that repeats, a base that
  // fails, and a base differing from an earlier one only by an escape ("x%20y") must each give
  // what a fresh reading of that base gives.
  LinkResolver resolver;
  std::string out;
  const struct {
    const char* base;
    const char* target;
    const char* resolved;  // null: refused
  } steps[] = {
      {"http://a/x/y", "z", "http://a/x/z"},
      {"http://b/p/q", "z", "http://b/p/z"},
      {"http://b/p/q", "z w", "http://b/p/z w"},
      {"see http://site", "z", nullptr},
      {"http://a/x/y", "z w", "http://a/x/z w"},
      {"http://a/x%20y/y", "z", "http://a/x%20y/z"},
      {"http://a/x%20y/y", "z w", "http://a/x%20y/z w"},
  };
  // The steps run in order a, b, b, refused, a, then the escaped base twice, so each change of
  // base comes right after a different one.
  for (const auto& step : steps) {
    const bool resolved = resolver.Resolve(step.base, step.target, out);
    EXPECT_EQ(resolved, step.resolved != nullptr) << step.base << " + " << step.target;
    // A null expected address means a refusal; when Resolve succeeds anyway, the check above has
    // already failed, and the guard keeps a null pointer out of the comparison.
    if (resolved && step.resolved) {
      EXPECT_EQ(out, step.resolved) << step.base;
    }
  }
}

// A sink for the scanner's messages that drops each one; the scans here check the links only.
struct NoMessages : IMessageSink {
  void ShowMessage(std::string_view, MessageIcon) override {}
};

// Scans one line with all passes. With resolve set, the scanner gets a resolver; otherwise it gets
// a null pointer and joins targets to the base as it always does. Items are read back in list
// order, which is sorted.
Strings ScanResolved(std::string_view line, std::string_view base, bool resolve) {
  LinkList list;
  NoMessages messages;
  LinkResolver resolver;
  // The resolver is declared before the scanner that is given its address, so it lives at least as
  // long as the scanner does.
  CLinkScanner scanner(list, messages, resolve ? &resolver : nullptr);
  scanner.ScanLine(line, Passes::All(), base);
  Strings items;
  for (std::size_t i = 0; i < list.GetItemCount(); ++i) items.emplace_back(list.GetItemText(i));
  return items;
}

// Only where the base would be put in front of a target is the target resolved instead; every
// other link is taken as the rules take it. The list holds its links sorted.
TEST(LinkResolver, TheScannerResolvesWhatItWouldJoin) {
  const struct {
    const char* line;
    const char* base;
    Strings joined;
    Strings resolved;
  } cases[] = {
      {"<a href=\"index.html\">Home</a> <a href=\"/docs/a.html\">Docs</a>",
       "http://site/dir/p.html",
       {"http://site/dir/p.html/docs/a.html", "http://site/dir/p.html/index.html"},
       {"http://site/dir/index.html", "http://site/docs/a.html"}},
      {"<a href=\"../up.html",
       "http://site/dir/",
       {"http://site/dir//../up.html"},
       {"http://site/up.html"}},
      {"<a href=\"#top\">", "http://site/p?q", {"http://site/p?q/#top"}, {"http://site/p?q#top"}},
      // Trailing "'" go before the target is resolved.
      {"<a href=\"x y.html''\">",
       "http://s/a/b",
       {"http://s/a/b/x y.html"},
       {"http://s/a/x y.html"}},
      {"<a href=\"''\">", "http://s/a/b", {"http://s/a/b/"}, {"http://s/a/b"}},
      // "http://" later in the line: the target is taken as it stands, with or without.
      {"<a href=\"page.html\">p</a> mirror: http://m/",
       "http://s/a/b",
       {"http://m/", "page.html"},
       {"http://m/", "page.html"}},
      {"<a href=\"https://s/\">s</a>", "http://site", {"https://s/"}, {"https://s/"}},
      {"<a href=\"ftp://f/pub/\">",
       "http://site",
       {"ftp://f/pub/", "ftp://f/pub/"},
       {"ftp://f/pub/", "ftp://f/pub/"}},
      // A base that is no address: the target is joined to it as ever.
      {"<a href=\"../a.html\">",
       "see http://site",
       {"see http://site/../a.html"},
       {"see http://site/../a.html"}},
      {"<a href=\"//h:port/x\">", "http://s/a", {"http://s/a//h:port/x"}, {"http://s/a//h:port/x"}},
  };
  // Both scans build a fresh list, scanner and resolver, so the first scan cannot affect the
  // second.
  for (const auto& c : cases) {
    EXPECT_EQ(ScanResolved(c.line, c.base, false), c.joined) << c.line;
    EXPECT_EQ(ScanResolved(c.line, c.base, true), c.resolved) << c.line;
  }
}

// Every thread of a search resolves with a resolver of its own, and finds what one thread finds.
TEST(LinkResolver, ASearchOnSeveralThreadsResolvesAlike) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    bytes += "<a href=\"../p" + std::to_string(i % 500) +
             " x.html\"> <a href=\"?q=" + std::to_string(i % 7) + "\">\n";
  }
  SearchOptions options;
  options.base = "http://site/a/b.html";
  options.resolveTargets = true;
  options.watchProgress = false;
  // Each run builds its own SearchInput from the same bytes. A chunk size of 4096 splits the
  // roughly 700 KB into many chunks, so several threads each resolve a share of them.
  auto run = [&](unsigned threads) {
    SearchTuning tuning;
    tuning.threads = threads;
    tuning.chunkSize = 4096;
    SearchInput input = SearchInput::FromBytes(bytes);
    testing::EngineRun result;
    testing::RunEngine(result, input, options, tuning);
    // An EXPECT is used because gtest's ASSERT macros work only in functions that return void, and
    // this lambda returns the items.
    EXPECT_EQ(result.result.status, SearchStatus::Done);
    return result.items;
  };
  const Strings one = run(1);
  EXPECT_EQ(run(3), one);
  // This is an ASSERT so that front() and back() are never called on an empty list.
  ASSERT_EQ(one.size(), 507u);
  EXPECT_EQ(one.front(), "http://site/a/b.html?q=0");
  EXPECT_EQ(one.back(), "http://site/p99 x.html");
}

}  // namespace
}  // namespace linkrake
