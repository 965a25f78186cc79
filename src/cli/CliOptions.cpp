#include "cli/CliOptions.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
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
    "                    [--base TEXT] [--format text|html|getright] [-o FILE] [-0]\n"
    "                    [--progress|--no-progress] [--unsorted] [-z] [--max-memory SIZE]\n"
    "                    [-r [-L]] [FILE...] | --url ADDRESS [--keep-error-pages]\n"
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
    "                      corrupt or cut short is an input that cannot be read\n" +
    KindHelp() +
    "  --keep-duplicates   keep links that occur more than once\n"
    "  --exclude TEXT      leave out links that contain TEXT (\"*\" in TEXT are dropped)\n"
    "  --base TEXT         base location for relative links (default: the maker's site, or\n"
    "                      the address given with --url)\n"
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
    "                      beside it; a FILE you may write in a folder you may not is written\n"
    "                      in place; - is standard output\n"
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

// Short options that take no value may be written together, as in -rz0.
bool IsShortFlagBundle(const std::string& arg) {
  return arg.size() > 2 && arg[0] == '-' && arg[1] != '-' &&
         arg.find_first_not_of("rLz0", 1) == std::string::npos;
}

}  // namespace

CliParse ParseCliOptions(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  CliOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!optionsEnded && IsShortFlagBundle(args[i])) {
      std::vector<std::string> flags;
      for (char letter : args[i].substr(1)) flags.push_back({'-', letter});
      const auto at = args.begin() + static_cast<std::ptrdiff_t>(i);
      args.insert(args.erase(at), flags.begin(), flags.end());
    }
    std::string arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value and --name value are the same.
    std::optional<std::string> inlineValue;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    bool ok = true;
    if (arg == "--kind") {
      const auto text = value();
      const auto kind = text ? ParseKind(*text) : std::nullopt;
      if (!kind) return {std::nullopt, "--kind takes " + KindNames(", ", " or ", false)};
      options.kind = *kind;
    } else if (arg == "--keep-duplicates") {
      bool keep = false;
      ok = flag(keep);
      options.removeDuplicates = !keep;
    } else if (arg == "--exclude") {
      const auto text = value();
      if (!text) return {std::nullopt, "--exclude needs a TEXT"};
      options.exclude = true;
      options.excludeText = *text;
    } else if (arg == "--base") {
      const auto text = value();
      if (!text) return {std::nullopt, "--base needs a TEXT"};
      options.base = *text;
    } else if (arg == "--format") {
      const auto text = value();
      const auto format = text ? ParseFormat(*text) : std::nullopt;
      if (!format) return {std::nullopt, "--format takes text, html or getright"};
      options.format = *format;
    } else if (arg == "-o" || arg == "--output") {
      const auto path = value();
      if (!path || path->empty()) return {std::nullopt, arg + " needs a FILE"};
      options.outputPath = *path;
    } else if (arg == "--url") {
      const auto address = value();
      if (!address) return {std::nullopt, "--url needs an ADDRESS"};
      options.url = *address;
    } else if (arg == "--keep-error-pages") {
      ok = flag(options.keepErrorPages);
    } else if (arg == "--max-time") {
      const auto text = value();
      const auto bound = text ? ParseSeconds(*text) : std::nullopt;
      if (!bound) return {std::nullopt, "--max-time takes a number of SECONDS above 0"};
      options.maxTime = *bound;
    } else if (arg == "--max-memory") {
      const auto text = value();
      const auto size = text ? ParseSize(*text) : std::nullopt;
      if (!size) {
        return {std::nullopt, "--max-memory takes a SIZE: digits with K, M or G, such as 512M"};
      }
      options.maxMemory = *size;
    } else if (arg == "--progress" || arg == "--no-progress") {
      bool given = false;
      ok = flag(given);
      options.progress = arg == "--progress" ? ProgressMode::Always : ProgressMode::Never;
    } else if (arg == "--unsorted") {
      ok = flag(options.unsorted);
    } else if (arg == "-0" || arg == "--null") {
      ok = flag(options.nullEnds);
    } else if (arg == "-r" || arg == "--recursive") {
      ok = flag(options.recursive);
    } else if (arg == "-L" || arg == "--follow") {
      ok = flag(options.followLinks);
    } else if (arg == "-z" || arg == "--decompress") {
      ok = flag(options.decompress);
    } else if (arg == "--help" || arg == "-h") {
      ok = flag(options.help);
    } else if (arg == "--version") {
      ok = flag(options.version);
    } else {
      return {std::nullopt, "unknown option " + arg};
    }
    if (!ok) return {std::nullopt, arg + " takes no value"};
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
  if (options.url && !options.inputs.empty()) {
    return {std::nullopt, "give either FILE or --url ADDRESS, not both"};
  }
  if (options.url && options.recursive) {
    return {std::nullopt, "--recursive searches folders, not --url"};
  }
  return {options, {}};
}

}  // namespace linkrake
