/*
 * Tests of the command-line tool's options, input, exit statuses and printed output, run through
 * RunCliWith or, in one test, RunCli with given streams. ParseCliOptions turns the words into a
 * CliParse that holds either the options or an error text, and several tests check that parse
 * against getopt_long's usual reading. Exit status 0 means done, 1 means an input failed, and 2
 * means bad usage, which also prints the usage. The last test runs the engine with SearchOptions
 * set to match the command line and expects the tool to print the same list.
 */
#include <gtest/gtest.h>

#include <istream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CliRun.h"
#include "cli/CliOptions.h"
#include "extract/RecordingEvents.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::LinesOf;
using testing::RunCliWith;
using Strings = std::vector<std::string>;

constexpr char kPage[] =
    "<a href=\"index.html\">Home</a> <a href=\"/docs/b.html\">Docs</a>\r\n"
    "see http://a.example/x and http://a.example/x and http://ads.example/1\r\n"
    "<a href=\"http://a.example/x\">x</a>\r\n"
    "get ftp://f.example/pub/a.zip now\r\n";

TEST(CliOptions, ChooseWhatTheSearchLists) {
  const struct {
    Strings args;
    // The lines expected on standard output; every list is sorted, even with --keep-duplicates,
    // where the copies stand next to each other.
    Strings links;
  } cases[] = {
      {{},
       {"ftp://f.example/pub/a.zip", "http://a.example/x", "http://ads.example/1",
        "http://www.morvane.example/docs/b.html", "http://www.morvane.example/index.html"}},
      {{"--keep-duplicates"},
       {"ftp://f.example/pub/a.zip", "http://a.example/x", "http://a.example/x",
        "http://a.example/x", "http://a.example/x", "http://ads.example/1",
        "http://www.morvane.example/docs/b.html", "http://www.morvane.example/index.html"}},
      {{"--kind", "ahref"},
       {"http://a.example/x", "http://www.morvane.example/docs/b.html",
        "http://www.morvane.example/index.html"}},
      {{"--kind=http", "--keep-duplicates"},
       {"http://a.example/x", "http://a.example/x", "http://a.example/x", "http://ads.example/1"}},
      {{"--kind", "ftp"}, {"ftp://f.example/pub/a.zip"}},
      {{"--kind", "all"},
       {"ftp://f.example/pub/a.zip", "http://a.example/x", "http://ads.example/1",
        "http://www.morvane.example/docs/b.html", "http://www.morvane.example/index.html"}},
      {{"--exclude", "ads"},
       {"ftp://f.example/pub/a.zip", "http://a.example/x", "http://www.morvane.example/docs/b.html",
        "http://www.morvane.example/index.html"}},
      {{"--exclude", "*.zip", "--kind", "ftp"}, {}},
      // An empty exclusion text runs no filter, as with the window's edit left empty.
      {{"--exclude", "", "--kind", "http"}, {"http://a.example/x", "http://ads.example/1"}},
      {{"--base", "site/dir", "--kind", "ahref"},
       {"http://a.example/x", "http://site/dir/docs/b.html", "http://site/dir/index.html"}},
      {{"--base=ftp://mirror", "--kind", "ahref"},
       {"ftp://mirror/docs/b.html", "ftp://mirror/index.html", "http://a.example/x"}},
  };
  testing::TempDir dir;
  const std::string input = dir.Write("page.html", kPage);
  for (const auto& c : cases) {
    Strings args = c.args;
    args.push_back(input);
    const auto result = RunCliWith(args);
    std::string label;
    // The case's words, printed with any failed check so the failing case can be told apart.
    for (const auto& arg : c.args) label += arg + " ";
    EXPECT_EQ(result.status, 0) << label;
    EXPECT_EQ(LinesOf(result.out), c.links) << label;
    EXPECT_EQ(result.err, "") << label;
  }
}

TEST(CliOptions, StandardInputIsReadLikeAFile) {
  testing::TempDir dir;
  const auto fromFile = RunCliWith({dir.Write("page.html", kPage)});
  // "-" reads standard input, here given the page's bytes, and must print exactly what reading the
  // file prints.
  const auto fromStdin = RunCliWith({"-"}, kPage);
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.out, fromFile.out);
  // Five: the four distinct page links plus the ftp one, with the duplicates removed by default.
  EXPECT_EQ(LinesOf(fromStdin.out).size(), 5u);
  // "--" ends the options, so a file may be called like one.
  const std::string odd = dir.Write("--kind", "http://odd/\n");
  EXPECT_EQ(RunCliWith({"--", odd}).out, "http://odd/\n");
}

// The words as getopt_long reads them: letters written together, values joined or apart,
// long names cut short, options and FILEs mixed, "--" ending the options.
TEST(CliOptions, TheCommandLineIsReadTheUsualWays) {
  const struct {
    Strings args;
    // Flags in the fixed order the fields lambda adds them, not the order given: "-z0r" becomes "r
    // z 0".
    std::string fields;  // what the parse set, as Fields() writes it
    Strings inputs;
  } cases[] = {
      {{"-rLz", "d"}, "r L z", {"d"}},
      {{"-r", "-L", "-z", "-0", "d"}, "r L z 0", {"d"}},
      {{"-z0r"}, "r z 0", {}},
      {{"-o", "out.txt", "f"}, "o=out.txt", {"f"}},
      {{"-oout.txt", "f"}, "o=out.txt", {"f"}},
      {{"-roout.txt", "f"}, "r o=out.txt", {"f"}},
      {{"-ro", "out.txt", "f"}, "r o=out.txt", {"f"}},
      {{"--output=out.txt", "f"}, "o=out.txt", {"f"}},
      {{"--output", "-", "f"}, "o=-", {"f"}},
      {{"--kind=http", "f"}, "kind=http", {"f"}},
      {{"--resolve", "--base=http://h/x", "f"}, "base=http://h/x resolve", {"f"}},
      {{"--kind", "ftp", "f"}, "kind=ftp", {"f"}},
      {{"--base=a=b", "--exclude=", "f"}, "base=a=b exclude=", {"f"}},
      {{"--exclude", "--kind", "f"}, "exclude=--kind", {"f"}},
      {{"--max-time=2.5", "--url=http://h/"}, "max-time=2500 url=http://h/", {}},
      {{"a", "--keep-duplicates", "b", "-", "", "-r", "c"}, "r keep", {"a", "b", "-", "", "c"}},
      {{"--keep-d", "--unsort", "--no-p", "f"}, "keep unsorted no-progress", {"f"}},
      {{"--progress", "--no-progress", "--progress", "f"}, "progress", {"f"}},
      {{"f", "--", "-r", "--kind=x", "--", "-"}, "", {"f", "-r", "--kind=x", "--", "-"}},
      {{"-h"}, "help", {}},
      {{"--vers"}, "version", {}},
  };
  // Rebuilds a text from the parsed options so each case can be checked with one comparison; a
  // flag that is off, or a value that was not set, adds nothing.
  auto fields = [](const CliOptions& o) {
    std::string text;
    auto add = [&](bool on, const std::string& word) {
      if (on) text += (text.empty() ? "" : " ") + word;
    };
    add(o.recursive, "r");
    add(o.followLinks, "L");
    add(o.decompress, "z");
    add(o.nullEnds, "0");
    add(o.outputPath.has_value(), "o=" + o.outputPath.value_or(""));
    Passes kind;
    // Kind is written only when the passes equal those Passes::Named gives for ahref, http or ftp;
    // the default set, or "all", adds no word.
    for (const char* name : {"ahref", "http", "ftp"}) {
      if (Passes::Named(name, kind) && kind == o.kind) add(true, std::string("kind=") + name);
    }
    add(o.base.has_value(), "base=" + o.base.value_or(""));
    add(o.resolve, "resolve");
    // "--exclude=" turns the filter on with an empty text and shows as "exclude=", as the case for
    // it expects.
    add(o.exclude, "exclude=" + o.excludeText);
    add(o.maxTime.has_value(),
        "max-time=" + std::to_string(o.maxTime.value_or(std::chrono::milliseconds{}).count()));
    add(o.url.has_value(), "url=" + o.url.value_or(""));
    // The "keep" word is the inverse of removeDuplicates, which --keep-duplicates clears.
    add(!o.removeDuplicates, "keep");
    add(o.unsorted, "unsorted");
    add(o.progress == ProgressMode::Always, "progress");
    // Only these two modes are shown; with --progress given three times, as in its case, the last
    // one decides.
    add(o.progress == ProgressMode::Never, "no-progress");
    add(o.help, "help");
    add(o.version, "version");
    return text;
  };
  for (const auto& c : cases) {
    const CliParse parse = ParseCliOptions(c.args);
    std::string label;
    for (const auto& arg : c.args) label += "'" + arg + "' ";
    // ASSERT stops at the first case that fails to parse and prints its error, because the checks
    // after it would dereference an empty options.
    ASSERT_TRUE(parse.options) << label << parse.error;
    EXPECT_EQ(fields(*parse.options), c.fields) << label;
    EXPECT_EQ(parse.options->inputs, c.inputs) << label;
  }
}

// Each refused case must leave options empty and give this exact error, without the program-name
// prefix the tool adds when it prints it.
TEST(CliOptions, RefusedWordsAreNamed) {
  const struct {
    Strings args;
    std::string error;
  } cases[] = {
      {{"--shout", "f"}, "unknown option --shout"},
      {{"--shout=loud", "f"}, "unknown option --shout"},
      {{"-x", "f"}, "unknown option -x"},
      {{"-rxz", "f"}, "unknown option -x"},
      {{"-", "-q"}, "unknown option -q"},
      {{"--keep", "f"}, "option --keep is ambiguous: --keep-duplicates or --keep-error-pages"},
      {{"--keep-duplicates=yes", "f"}, "--keep-duplicates takes no value"},
      {{"--keep-dup=yes", "f"}, "--keep-duplicates takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--resolve=yes"}, "--resolve takes no value"},
      {{"f", "-o"}, "-o needs a FILE"},
      {{"f", "-ro"}, "-o needs a FILE"},
      {{"f", "--output"}, "--output needs a FILE"},
      {{"f", "-o", ""}, "-o needs a FILE"},
      {{"f", "--output="}, "--output needs a FILE"},
      {{"f", "--base"}, "--base needs a TEXT"},
      {{"f", "--exclude"}, "--exclude needs a TEXT"},
      {{"--url"}, "--url needs an ADDRESS"},
      {{"f", "--kind"}, "--kind takes all, ahref, http or ftp"},
      {{"--kind=", "f"}, "--kind takes all, ahref, http or ftp"},
      {{"f", "--format"}, "--format takes text, html or getright"},
      {{"--max-time", "-1", "--url", "h"},
       "--max-time takes a number of SECONDS above 0 and at most 86400 (a day)"},
      {{"--max-time"}, "--max-time takes a number of SECONDS above 0 and at most 86400 (a day)"},
  };
  for (const auto& c : cases) {
    const CliParse parse = ParseCliOptions(c.args);
    std::string label;
    for (const auto& arg : c.args) label += "'" + arg + "' ";
    EXPECT_FALSE(parse.options) << label;
    EXPECT_EQ(parse.error, c.error) << label;
  }
}

// getopt_long keeps its place between calls; a parse that stopped inside a bundle of letters
// must not leave the next one reading what is left of it.
TEST(CliOptions, EachParseStartsAfresh) {
  // This parse stops at "x" inside "-x0r"; if getopt_long's place were kept, the next parse would
  // go on to read "0r" and set nullEnds and recursive.
  EXPECT_FALSE(ParseCliOptions({"-x0r", "f"}).options);
  EXPECT_FALSE(ParseCliOptions({"a", "b", "c", "--shout"}).options);
  const CliParse parse = ParseCliOptions({"-z", "g"});
  ASSERT_TRUE(parse.options);
  EXPECT_TRUE(parse.options->decompress);
  // The leftover letters from the first parse would have set these two flags.
  EXPECT_FALSE(parse.options->recursive);
  EXPECT_FALSE(parse.options->nullEnds);
  EXPECT_EQ(parse.options->inputs, Strings{"g"});
}

// --max-memory: digits with K, M or G counting 1024s; anything else, 0 and sizes past what the
// machine counts are refused with the usage.
TEST(CliOptions, MaxMemoryTakesASizeWithASuffix) {
  const std::size_t k = 1024;
  const struct {
    std::string text;
    // 0 also means refused, since a size of 0 is refused too; "1.5G" gives 3·1024³/2 = 1610612736
    // bytes, and "0.0001K" comes to under one byte and is refused like 0.
    std::size_t bytes;  // 0: refused
  } cases[] = {
      {"4096", 4096},
      {"100K", 100 * k},
      {"100k", 100 * k},
      {"512M", 512 * k * k},
      {"512MB", 512 * k * k},
      {"512MiB", 512 * k * k},
      {"2G", 2 * k * k * k},
      {"1.5G", 3 * k * k * k / 2},
      {"0.5k", 512},
      {"123B", 123},
      {"0", 0},
      {"0M", 0},
      {"0.0001K", 0},
      {"", 0},
      {"M", 0},
      {"-5M", 0},
      {"5T", 0},
      {"5 M", 0},
      {"5MX", 0},
      {"1.5", 0},
      {"1..5M", 0},
      {".5M", 0},
      {"1e3", 0},
      {"0x10", 0},
      {"99999999999999999999G", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CliParse parse = ParseCliOptions({"--max-memory", c.text, "page.html"});
    if (c.bytes == 0) {
      EXPECT_FALSE(parse.options);
      EXPECT_EQ(parse.error, "--max-memory takes a SIZE: digits with K, M or G, such as 512M");
    } else {
      ASSERT_TRUE(parse.options) << parse.error;
      EXPECT_EQ(parse.options->maxMemory, c.bytes);
    }
  }
  const CliParse given = ParseCliOptions({"--max-memory=64M", "page.html"});
  ASSERT_TRUE(given.options);
  EXPECT_EQ(given.options->maxMemory, 64 * k * k);
  const CliParse none = ParseCliOptions({"page.html"});
  ASSERT_TRUE(none.options);
  EXPECT_EQ(none.options->maxMemory, 0u);  // the default, worked out when the search begins
  // --max-memory as the last word, with no value after it, is refused too.
  EXPECT_FALSE(ParseCliOptions({"page.html", "--max-memory"}).options);
}

TEST(CliExitStatus, TellsDoneFailedAndBadUsageApart) {
  testing::TempDir dir;
  const std::string page = dir.Write("page.html", kPage);
  const std::string empty = dir.Write("empty.txt", "");
  const std::string usage = "usage: linkrake-cli ";
  const struct {
    Strings args;
    int status;
    // Only the start of standard error is compared, because on status 2 the usage text follows the
    // message.
    std::string errStart;  // what standard error begins with
    bool usageShown;
  } cases[] = {
      {{empty}, 0, "", false},
      {{dir.File("missing.html")},
       1,
       "linkrake-cli: " + dir.File("missing.html") + ": No such file or directory\n",
       false},
      {{dir.Path().string()},
       1,
       "linkrake-cli: " + dir.Path().string() + ": Is a directory\n",
       false},
      {{}, 0, "", false},  // no FILE: standard input, here not a terminal
      {{page, empty}, 0, "", false},
      {{page, dir.File("missing.html"), empty},
       1,
       "linkrake-cli: " + dir.File("missing.html") + ": No such file or directory\n",
       false},
      {{"--kind", "links", page}, 2, "linkrake-cli: --kind takes all, ahref, http or ftp\n", true},
      {{"--format", "pdf", page}, 2, "linkrake-cli: --format takes text, html or getright\n", true},
      {{"--shout", page}, 2, "linkrake-cli: unknown option --shout\n", true},
      {{"-rq", page}, 2, "linkrake-cli: unknown option -q\n", true},
      {{"--keep", page},
       2,
       "linkrake-cli: option --keep is ambiguous: --keep-duplicates or --keep-error-pages\n",
       true},
      {{"--keep-duplicates=yes", page},
       2,
       "linkrake-cli: --keep-duplicates takes no value\n",
       true},
      {{page, "--base"}, 2, "linkrake-cli: --base needs a TEXT\n", true},
      {{page, "-o"}, 2, "linkrake-cli: -o needs a FILE\n", true},
      {{"--max-time", "0", "--url", "x"},
       2,
       "linkrake-cli: --max-time takes a number of SECONDS above 0 and at most 86400 (a day)\n",
       true},
      {{"--max-time", "2s", "--url", "x"},
       2,
       "linkrake-cli: --max-time takes a number of SECONDS above 0 and at most 86400 (a day)\n",
       true},
      {{"--max-time", "86400.5", "--url", "x"},
       2,
       "linkrake-cli: --max-time takes a number of SECONDS above 0 and at most 86400 (a day)\n",
       true},
      {{"--url", "http://127.0.0.1:1/", page},
       2,
       "linkrake-cli: give either FILE or --url ADDRESS, not both\n",
       true},
  };
  for (const auto& c : cases) {
    const auto result = RunCliWith(c.args);
    std::string label;
    for (const auto& arg : c.args) label += arg + " ";
    EXPECT_EQ(result.status, c.status) << label;
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart) << label;
    EXPECT_EQ(result.err.find(usage) != std::string::npos, c.usageShown) << label;
    // A run that fails prints no links at all, even when other files were read: the page's links
    // in the page, missing, empty case are dropped.
    if (c.status != 0) {
      EXPECT_EQ(result.out, "") << label;
    }
  }
}

// Standard input that gives some lines and then fails, as a broken device would.
class FailingInput : public std::streambuf {
 public:
  // A stream buffer that hands out its bytes once and throws on the next read, so the reader sees
  // some lines and then an error.
  explicit FailingInput(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  int_type underflow() override {
    // Second call: everything was already given, and the read now fails instead of reaching the
    // end of the input.
    if (given_) throw std::ios_base::failure("the device went away");
    given_ = true;
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    // Returns the first byte without moving past it, as underflow must; bytes must not be empty,
    // or a NUL would be offered while the get area is empty.
    return traits_type::to_int_type(bytes_[0]);
  }

 private:
  std::string bytes_;
  bool given_ = false;
};

TEST(CliExitStatus, AReadErrorOnStandardInputTakesTheFailureEnd) {
  FailingInput failing("http://a/\nhttp://b/\n");
  std::istream in(&failing);
  std::ostringstream out;
  std::ostringstream err;
  std::string name = "linkrake-cli";
  std::string dash = "-";
  // Built like main's argv, ending in a null pointer, with "-" naming standard input.
  char* argv[] = {name.data(), dash.data(), nullptr};
  // Two complete links were read before the failure, yet status is 1 and nothing is printed, the
  // same rule as for a file that cannot be read to its end.
  EXPECT_EQ(RunCli(2, argv, in, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "linkrake-cli: standard input: read error, the input could not be read to its end\n");
}

TEST(CliExitStatus, HelpAndVersion) {
  const auto help = RunCliWith({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 checks that the text begins with the usage line.
  EXPECT_EQ(help.out.rfind("usage: linkrake-cli ", 0), 0u);
  // Each option word must appear somewhere in the help text.
  for (const char* option : {"--kind", "--keep-duplicates", "--exclude", "--base", "--url",
                             "--format", "-o", "--progress", "--no-progress", "--null", "--version",
                             "--recursive", "--follow", "--decompress", "--resolve"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.out.find("\nHome page: <http://www.morvane.example>\nReport problems through "
                          "the home page"),
            std::string::npos);
  EXPECT_EQ(help.err, "");
  const auto version = RunCliWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("linkrake-cli " LINKRAKE_VERSION "\n", 0), 0u);
  EXPECT_NE(version.out.find("License: MIT"), std::string::npos);
}

TEST(CliOutput, TheNoLinksItemIsNotPrinted) {
  const struct {
    const char* page;
    std::string out;
  } cases[] = {
      {"", ""},
      {"no links here\n", ""},
      // The empty link sorts first, so the window shows its item too; printed is only the
      // empty link, as an empty line.
      {"<a href=\"\">e</a> http://g/\n", "\nhttp://g/\n"},
      // A link that reads like the item is a link (and the http pass takes its "http://").
      {"<a href=\"No http:// addresses found.\">x</a>\n", "No http:// addresses found.\nhttp://\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunCliWith({"-"}, c.page);
    EXPECT_EQ(result.status, 0) << c.page;
    EXPECT_EQ(result.out, c.out) << c.page;
  }
}

TEST(CliMessages, TheCapMessageIsOneLineEachTimeItComes) {
  std::string line;
  for (int i = 0; i < 1001; ++i) line += "ftp://x" + std::to_string(i % 10) + " ";
  const std::string capLine =
      "linkrake-cli: The maximum number of addresses in 1 line has been reached. "
      "The program will stop searching this line.\n";
  const struct {
    int capLines;
    std::string err;
  } cases[] = {{0, ""}, {1, capLine}, {2, capLine + capLine}};
  for (const auto& c : cases) {
    std::string page = "ftp://first/\n";
    for (int i = 0; i < c.capLines; ++i) page += line + "\n";
    const auto result = RunCliWith({"-"}, page);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err) << c.capLines;
    EXPECT_EQ(LinesOf(result.out).size(), c.capLines ? 11u : 1u);
  }
}

TEST(CliMessages, ProgressIsDrawnOnStandardErrorOnly) {
  testing::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += "line " + std::to_string(i) + " http://p/" + std::to_string(i % 7) + "\n";
  const std::string input = dir.Write("p.txt", bytes);
  const auto plain = RunCliWith({input});
  const auto drawn = RunCliWith({"--progress", input});
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(plain.err, "");
  // Each drawing begins with a carriage return so it writes over the previous one; the last
  // drawing ends in a newline, and standard output matches the run without progress.
  EXPECT_EQ(drawn.err.rfind("\r[", 0), 0u);
  EXPECT_NE(drawn.err.find("] 100%\n"), std::string::npos);
  EXPECT_EQ(drawn.err.back(), '\n');
}

// A page of random fragments: the tool lists exactly what the engine leaves in the window's
// list, less the item that says nothing was found.
TEST(CliOutput, ListsWhatTheEngineFinds) {
  // Includes the upper-case "<A HREF=\"" and "ads", so the ahref pass and the exclusions both have
  // something to match.
  const char* fragments[] = {"<a href=\"", "http://", "ftp://", "\"", " ",   "'",          "/",
                             "a",          "b.html",  "\r\n",   "\n", "ads", "<A HREF=\"", "x"};
  std::mt19937 random(1211);
  std::string page;
  while (page.size() < 200000) page += fragments[random() % std::size(fragments)];
  testing::TempDir dir;
  const std::string input = dir.Write("random.html", page);
  const struct {
    Strings args;
    // What the engine's passes and duplicate setting must be for this case: dups is
    // removeDuplicates, so it is false where --keep-duplicates is given.
    Passes choice;
    bool dups;
    const char* exclude;
  } cases[] = {
      {{}, Passes::All(), true, nullptr},
      {{"--keep-duplicates", "--kind", "ahref"}, Passes::Only("ahref"), false, nullptr},
      {{"--kind", "http", "--exclude", "a*ds"}, Passes::Only("http"), true, "a*ds"},
      {{"--kind", "ftp", "--keep-duplicates", "--exclude", "b.h*tml"},
       Passes::Only("ftp"),
       false,
       "b.h*tml"},
  };
  for (const auto& c : cases) {
    Strings args = c.args;
    args.insert(args.end(), {"--base", "site", input});
    const auto result = RunCliWith(args);

    SearchOptions options;
    options.base = "http://site";
    options.passes = c.choice;
    options.removeDuplicates = c.dups;
    options.excludeOn = c.exclude != nullptr;
    options.exclusion = c.exclude ? c.exclude : "";
    SearchInput file = SearchInput::Open(input);
    testing::EngineRun run;
    testing::RunEngine(run, file, options);
    ASSERT_EQ(run.result.status, SearchStatus::Done);
    // The items the engine leaves in the list; for this random page, the tool must print them one
    // per line, in the same order.
    const Strings expected = run.items;
    std::string text;
    for (const auto& link : expected) text += link + "\n";
    EXPECT_EQ(result.out, text) << args[0];
    // More than 10 items, so the comparison above covers more than a near-empty list.
    EXPECT_GT(expected.size(), 10u);
  }
}

}  // namespace
}  // namespace linkrake
