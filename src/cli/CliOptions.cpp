#include "cli/CliOptions.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>
#include <limits>

#include "product/Product.h"

namespace linkrake {

namespace {

// The kinds of link by their --kind names: "all" first, then kLinkKinds in order, separated
// by `between` (the last by `last`), each followed by its button's text when `labels`.
std::string KindNames(std::string_view between, std::string_view last, bool labels) {
  std::string text = labels ? "all (default)" : "all";
  for (std::size_t i = 0; i < kLinkKindCount; ++i) {
    text += i + 1 == kLinkKindCount ? last : between;
    text += kLinkKinds[i].name;
    if (labels) text.append(" (").append(kLinkKinds[i].label).append(")");
  }
  return text;
}

// The --kind line of the help, its words wrapped under the column where descriptions begin.
std::string KindHelp() {
  constexpr std::size_t kIndent = 22;
  constexpr std::size_t kWidth = 92;
  std::string text = "  --kind KIND         which links:";
  std::size_t lineStart = 0;
  const std::string names = KindNames(", ", ", ", true);
  for (std::size_t from = 0; from < names.size();) {
    const std::size_t space = std::min(names.find(' ', from), names.size());
    const std::string_view word = std::string_view(names).substr(from, space - from);
    if (text.size() - lineStart + 1 + word.size() > kWidth) {
      text += "\n";
      lineStart = text.size();
      text.append(kIndent - 1, ' ');
    }
    text.append(" ").append(word);
    from = space + 1;
  }
  return text + "\n";
}

}  // namespace

const std::string kCliUsage =
    "usage: linkrake-cli [--kind " + KindNames("|", "|", false) +
    "] [--keep-duplicates] [--exclude TEXT]\n"
    "                    [--base TEXT] [--resolve] [--format text|html|getright] [-o FILE]\n"
    "                    [-0] [--progress|--no-progress] [--unsorted] [--pairs] [-z]\n"
    "                    [--max-memory SIZE] [--warc [--all-records]] [-r [-L]] [FILE...]\n"
    "                    | --url ADDRESS [--keep-error-pages]\n"
    "                    [--max-time SECONDS]\n";

const char kCliVersion[] = "linkrake-cli " LINKRAKE_VERSION
                           "\n"
                           "Copyright (c) 2026 Morvane and the Linkrake contributors\n"
                           "License: MIT <https://opensource.org/licenses/MIT>\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n";

const std::string kCliHelp =
    "\nLists the links in the FILEs (- or no FILE reads standard input), or in the page at\n"
    "ADDRESS, one a line, sorted; several FILEs make one list. An input that cannot be read is\n"
    "reported, the others are still searched, and nothing is listed (exit status 1).\n"
    "  -r, --recursive     search every regular file below each FILE that is a folder,\n"
    "                      folder by folder in the order of the names (no FILE: the current\n"
    "                      folder); symbolic links below it are passed over\n"
    "  -L, --follow        with -r, follow symbolic links below the folders as well; a link\n"
    "                      back to a folder it lies in is reported and not followed\n"
    "  -z, --decompress    every input is gzip data (files, standard input, the download),\n"
    "                      also several members one after the other; data that is not gzip,\n"
    "                      corrupt or cut short is an input that cannot be read\n"
    "  --warc              every input is a web archive (WARC 1.0 or 1.1, gzip per record or\n"
    "                      plain): each page in it is searched as a page of its own, with its\n"
    "                      WARC-Target-URI as its base; HTTP headers are taken off, chunked,\n"
    "                      gzip, deflate, br and zstd codings undone (a payload that does not\n"
    "                      decode is searched as stored). By default the response records\n"
    "                      with a status of 200 to 299 and the resource records of http://,\n"
    "                      https:// and ftp:// addresses, of a text type (text/*, XHTML, XML,\n"
    "                      or none); revisits, requests, metadata and the like never. A\n"
    "                      damaged archive is an input that cannot be read; the message gives\n"
    "                      the byte offset of the record. Not with --base\n"
    "  --all-records       with --warc, every response and resource record, whatever its\n"
    "                      status and type\n"
    "  --pairs             write SOURCE<TAB>LINK: the page each link was found in (a record's\n"
    "                      address, a FILE as given, - for standard input, or the address\n"
    "                      the download came from) and the link; sorted, each pair once unless\n"
    "                      --keep-duplicates. --format text only\n" +
    KindHelp() +
    "  --keep-duplicates   keep links that occur more than once\n"
    "  --exclude TEXT      leave out links that contain TEXT (\"*\" in TEXT are dropped)\n"
    "  --base TEXT         base location for relative links (default: the maker's site, or\n"
    "                      the address given with --url)\n"
    "  --resolve           resolve relative anchor targets against the base as a browser\n"
    "                      does (../a.html, /b, ?q, #f, //host/c), their bytes kept as they\n"
    "                      are; without it the base, \"/\" and the target are put together\n"
    "  --url ADDRESS       download the page at ADDRESS (http://, https:// or ftp://; a bare\n"
    "                      name gets http://) and search it\n"
    "  --keep-error-pages  search a page that came with an HTTP status of 400 or more; without\n"
    "                      it such a page is a failed download\n"
    "  --max-time SECONDS  the longest the download may take (default 300); one slower than\n"
    "                      1 KB/s over 30 seconds fails too\n"
    "  --format FORMAT     text (default), html (a page of links) or getright (a download list)\n"
    "  -o, --output FILE   write the results to FILE, as the window's Save as does: CR LF line\n"
    "                      ends, no extension added; FILE is replaced only once it is complete,\n"
    "                      so a failure, a signal or a kill leaves the old FILE and nothing\n"
    "                      beside it (where the file system has no unnamed files, SIGKILL\n"
    "                      leaves a hidden .FILE.<hex>.tmp beside it); a FILE you may write\n"
    "                      that its folder will not let be replaced is written in place;\n"
    "                      another user's symbolic link in a sticky folder such as /tmp is\n"
    "                      refused; - is standard output\n"
    "  --unsorted          write each link at once as it is found, in the order of the input,\n"
    "                      not sorted; memory grows with the distinct links only, and not at\n"
    "                      all with --keep-duplicates. Standard output, --format text only;\n"
    "                      a failed input leaves what was written before it (exit status 1)\n"
    "  -0, --null          end every link with a NUL byte, not a line feed (for xargs -0);\n"
    "                      --format text only\n"
    "  --max-memory SIZE   the most memory to take, an input file read in place not counted:\n"
    "                      digits with K, M or G (1024s; 512M, 2G). A search that would go past\n"
    "                      it ends with \"Not enough memory\" and nothing is listed (exit status\n"
    "                      1). Default: half the machine's memory, or less where a memory\n"
    "                      cgroup, ulimit -v or ulimit -d leaves less\n"
    "  --progress          draw a progress bar on standard error even when it is no terminal\n"
    "  --no-progress       never draw it (by default it is drawn on a terminal only)\n"
    "  --help, --version\n"
    "Short options may be written together (-rLz, -ro FILE, -oFILE); a long one may be cut\n"
    "short to any beginning that names it alone, and takes its value as --name VALUE or\n"
    "--name=VALUE. -- ends the options: every word after it is a FILE.\n"
    "Exit status: 0 done, 1 the input cannot be opened or read to its end (or it changed while\n"
    "it was read, or memory ran out), or the output file cannot be written, 2 bad usage,\n"
    "3 the download failed (also an HTTP status of 400 or more, unless --keep-error-pages).\n";

std::string CliHelpText() {
  std::string text = kCliUsage;
  text += kCliHelp;
  text += "\nHome page: <";
  text += kMakerSite;
  text +=
      ">\nReport problems through the home page, with the command, its messages and what\n"
      "--version prints.\n";
  return text;
}

namespace {

std::optional<Passes> ParseKind(const std::string& text) {
  Passes passes;
  if (!Passes::Named(text, passes)) return std::nullopt;
  return passes;
}

std::optional<SaveFormat> ParseFormat(const std::string& text) {
  if (text == "text") return SaveFormat::PlainText;
  if (text == "html") return SaveFormat::Html;
  if (text == "getright") return SaveFormat::DownloadList;
  return std::nullopt;
}

// A positive number of seconds, fractions allowed, up to a day.
std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400) {
    return std::nullopt;
  }
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

// A size in bytes as a user writes it: digits, then nothing (bytes) or K, M or G (1024s, either
// case, a B or iB after them allowed; before a suffix the number may have a fraction). Above 0
// and within what the machine can count.
std::optional<std::size_t> ParseSize(const std::string& text) {
  const std::size_t numberEnd = std::min(text.find_first_not_of("0123456789."), text.size());
  const std::string number = text.substr(0, numberEnd);
  const std::size_t point = number.find('.');
  if (number.empty() || number[0] == '.' || number.back() == '.' ||
      (point != std::string::npos && number.find('.', point + 1) != std::string::npos)) {
    return std::nullopt;
  }
  std::string suffix = text.substr(numberEnd);
  for (char& c : suffix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  double unit = 1;
  if (!suffix.empty() && suffix != "B") {
    const std::size_t power = std::string_view("KMG").find(suffix[0]);
    const std::string rest = suffix.substr(1);
    if (power == std::string_view::npos || !(rest.empty() || rest == "B" || rest == "IB")) {
      return std::nullopt;
    }
    unit = std::ldexp(1.0, 10 * static_cast<int>(power + 1));
  } else if (point != std::string::npos) {
    return std::nullopt;  // a fraction of a byte is no size anybody means
  }
  const double bytes = std::floor(std::strtod(number.c_str(), nullptr) * unit);
  if (bytes < 1 || bytes >= std::ldexp(1.0, std::numeric_limits<std::size_t>::digits)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(bytes);
}

// What an option does with its value: value is null for an option that takes none, and for a
// value that is missing; `given` is the option as the user wrote it (-o or --output). Gives why
// the value is refused, or nothing.
using ApplyOption = std::string (*)(CliOptions& options, const char* value, std::string_view given);

template <bool CliOptions::*Flag>
std::string SetFlag(CliOptions& options, const char*, std::string_view) {
  options.*Flag = true;
  return {};
}

template <ProgressMode Mode>
std::string SetProgress(CliOptions& options, const char*, std::string_view) {
  options.progress = Mode;
  return {};
}

// A value that may be anything, even empty; missing, `name needs WHAT`.
template <auto Member>
std::string SetText(CliOptions& options, const char* value, std::string_view given,
                    std::string_view what) {
  if (!value) return std::string(given) + " needs " + std::string(what);
  options.*Member = value;
  return {};
}

// A value `parse` reads; one it cannot read, or none, is refused with `refusal`.
template <auto Member, auto Parse>
std::string SetParsed(CliOptions& options, const char* value, std::string refusal) {
  const auto parsed = value ? Parse(value) : std::nullopt;
  if (!parsed) return refusal;
  options.*Member = *parsed;
  return {};
}

struct OptionRow {
  const char* name;  // the long name, without "--"
  char letter;       // the short name, or 0
  bool takesValue;
  ApplyOption apply;
};

// Every option, one row each. A short name is one of the letters that may be written together,
// as in -rLz or -ro FILE; a long one takes its value as --name VALUE or --name=VALUE.
const OptionRow kOptionRows[] = {
    {"kind", 0, true,
     [](CliOptions& options, const char* value, std::string_view) {
       return SetParsed<&CliOptions::kind, ParseKind>(
           options, value, "--kind takes " + KindNames(", ", " or ", false));
     }},
    {"keep-duplicates", 0, false,
     [](CliOptions& options, const char*, std::string_view) -> std::string {
       options.removeDuplicates = false;
       return {};
     }},
    {"exclude", 0, true,
     [](CliOptions& options, const char* value, std::string_view given) {
       options.exclude = value != nullptr;
       return SetText<&CliOptions::excludeText>(options, value, given, "a TEXT");
     }},
    {"base", 0, true,
     [](CliOptions& options, const char* value, std::string_view given) {
       return SetText<&CliOptions::base>(options, value, given, "a TEXT");
     }},
    {"resolve", 0, false, SetFlag<&CliOptions::resolve>},
    {"format", 0, true,
     [](CliOptions& options, const char* value, std::string_view) {
       return SetParsed<&CliOptions::format, ParseFormat>(options, value,
                                                          "--format takes text, html or getright");
     }},
    {"output", 'o', true,
     [](CliOptions& options, const char* value, std::string_view given) {
       return SetText<&CliOptions::outputPath>(options, value && *value ? value : nullptr, given,
                                               "a FILE");
     }},
    {"url", 0, true,
     [](CliOptions& options, const char* value, std::string_view given) {
       return SetText<&CliOptions::url>(options, value, given, "an ADDRESS");
     }},
    {"keep-error-pages", 0, false, SetFlag<&CliOptions::keepErrorPages>},
    {"max-time", 0, true,
     [](CliOptions& options, const char* value, std::string_view) {
       return SetParsed<&CliOptions::maxTime, ParseSeconds>(
           options, value,
           "--max-time takes a number of SECONDS above 0 and at most 86400 (a day)");
     }},
    {"max-memory", 0, true,
     [](CliOptions& options, const char* value, std::string_view) {
       return SetParsed<&CliOptions::maxMemory, ParseSize>(
           options, value, "--max-memory takes a SIZE: digits with K, M or G, such as 512M");
     }},
    {"progress", 0, false, SetProgress<ProgressMode::Always>},
    {"no-progress", 0, false, SetProgress<ProgressMode::Never>},
    {"unsorted", 0, false, SetFlag<&CliOptions::unsorted>},
    {"null", '0', false, SetFlag<&CliOptions::nullEnds>},
    {"recursive", 'r', false, SetFlag<&CliOptions::recursive>},
    {"follow", 'L', false, SetFlag<&CliOptions::followLinks>},
    {"decompress", 'z', false, SetFlag<&CliOptions::decompress>},
    {"warc", 0, false, SetFlag<&CliOptions::warc>},
    {"all-records", 0, false, SetFlag<&CliOptions::allRecords>},
    {"pairs", 0, false, SetFlag<&CliOptions::pairs>},
    {"help", 'h', false, SetFlag<&CliOptions::help>},
    {"version", 0, false, SetFlag<&CliOptions::version>},
};

// getopt_long tells an option by a number: a short name by its letter, a long one by its row.
constexpr int kRowCode = 256;

const OptionRow* RowOf(int code) {
  if (code >= kRowCode && code < kRowCode + static_cast<int>(std::size(kOptionRows))) {
    return &kOptionRows[code - kRowCode];
  }
  for (const OptionRow& row : kOptionRows) {
    if (row.letter != 0 && row.letter == code) return &row;
  }
  return nullptr;
}

std::string GivenAs(const OptionRow& row, int code) {
  return code >= kRowCode ? std::string("--") + row.name : std::string{'-', row.letter};
}

// Why a word that begins with "--" names no option: none begins so, or several do (a long name
// may be cut short as long as it names one option only).
std::string UnknownLongOption(std::string word) {
  word.resize(std::min(word.find('='), word.size()));
  std::vector<std::string> named;
  for (const OptionRow& row : kOptionRows) {
    if (std::string_view(row.name).starts_with(std::string_view(word).substr(2))) {
      named.push_back(std::string("--") + row.name);
    }
  }
  if (named.size() < 2) return "unknown option " + word;
  std::string text = "option " + word + " is ambiguous:";
  for (std::size_t i = 0; i < named.size(); ++i) {
    text += i == 0 ? " " : i + 1 == named.size() ? " or " : ", ";
    text += named[i];
  }
  return text;
}

// The words parsed by the C library's getopt_long, which keeps its place in globals.
std::string ParseWords(const std::vector<std::string>& given, CliOptions& options) {
  static std::mutex parsing;
  const std::lock_guard<std::mutex> lock(parsing);

  std::vector<option> longOptions;
  // "-": every FILE is handed back where it stands, so options and FILEs may mix whatever the
  // environment says (POSIXLY_CORRECT); ":": getopt_long prints nothing, the tool says why.
  std::string shortOptions = "-:";
  for (std::size_t i = 0; i < std::size(kOptionRows); ++i) {
    const OptionRow& row = kOptionRows[i];
    longOptions.push_back({row.name, row.takesValue ? required_argument : no_argument, nullptr,
                           kRowCode + static_cast<int>(i)});
    if (row.letter != 0) {
      shortOptions += row.letter;
      if (row.takesValue) shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> words = {"linkrake-cli"};
  words.insert(words.end(), given.begin(), given.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  ::opterr = 0;
  ::optind = 0;  // 0, not 1: the C library starts afresh, forgetting a bundle half read
  for (int code; (code = ::getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(),
                                       nullptr)) != -1;) {
    if (code == 1) {
      options.inputs.push_back(::optarg);
      continue;
    }
    if (code == '?') {
      if (::optopt == 0) return UnknownLongOption(argv[::optind - 1]);
      const OptionRow* row = RowOf(::optopt);
      if (row && ::optopt >= kRowCode) return GivenAs(*row, ::optopt) + " takes no value";
      return "unknown option -" + std::string(1, static_cast<char>(::optopt));
    }
    const bool missing = code == ':';
    if (missing) code = ::optopt;
    const OptionRow* row = RowOf(code);
    if (!row) return "unknown option " + std::string(argv[::optind - 1]);
    std::string refused = row->apply(options, missing ? nullptr : ::optarg, GivenAs(*row, code));
    if (!refused.empty()) return refused;
  }
  // What follows "--" is FILEs, even when it looks like an option.
  for (int i = ::optind; i < argc; ++i) options.inputs.push_back(argv[i]);
  return {};
}

}  // namespace

CliParse ParseCliOptions(const std::vector<std::string>& given) {
  CliOptions options;
  if (std::string refused = ParseWords(given, options); !refused.empty()) {
    return {std::nullopt, std::move(refused)};
  }
  if (options.help || options.version) return {options, {}};
  if (options.nullEnds && options.format != SaveFormat::PlainText) {
    return {std::nullopt, "--null works with --format text only"};
  }
  // Streamed links go straight out: a file replaced only once complete would have to hold them
  // all, and a page or download list needs them all first.
  if (options.unsorted && options.format != SaveFormat::PlainText) {
    return {std::nullopt, "--unsorted works with --format text only"};
  }
  if (options.unsorted && options.outputPath && *options.outputPath != "-") {
    return {std::nullopt, "--unsorted writes to standard output only"};
  }
  if (options.pairs && options.format != SaveFormat::PlainText) {
    return {std::nullopt, "--pairs works with --format text only"};
  }
  // Each page of an archive is relative to its own address; one base for all would be wrong.
  if (options.warc && options.base) {
    return {std::nullopt, "--base does not go with --warc: each page's address is its base"};
  }
  if (options.warc && options.url) {
    return {std::nullopt, "--warc reads archives from files or standard input, not --url"};
  }
  if (options.allRecords && !options.warc) {
    return {std::nullopt, "--all-records works with --warc only"};
  }
  if (options.url && !options.inputs.empty()) {
    return {std::nullopt, "give either FILE or --url ADDRESS, not both"};
  }
  if (options.url && options.recursive) {
    return {std::nullopt, "--recursive searches folders, not --url"};
  }
  return {options, {}};
}

}  // namespace linkrake
