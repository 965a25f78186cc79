#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "extract/Passes.h"
#include "output/SaveFormat.h"

namespace linkrake {

// Whether the bar is drawn: by default only for somebody watching standard error on a terminal.
enum class ProgressMode { Auto, Always, Never };

struct CliOptions {
  Passes kind = Passes::All();
  bool removeDuplicates = true;
  bool exclude = false;  // --exclude given
  std::string excludeText;
  // Completed by the base rule before the search. Not given: the maker's site for a file,
  // the completed address for a download.
  std::optional<std::string> base;
  bool resolve = false;  // --resolve: relative anchor targets resolved against the base as a
                         // browser resolves them, not joined to it with "/"
  SaveFormat format = SaveFormat::PlainText;
  std::optional<std::string> outputPath;  // -o: the file the results go to, as given; - is
                                          // standard output
  bool unsorted = false;           // --unsorted: each link written as it is found, in input order
  bool nullEnds = false;           // -0: each link ends with a NUL, not a line feed
  bool recursive = false;          // -r: a folder among the inputs stands for the files below it
  bool followLinks = false;        // -L: -r follows symbolic links below the folders
  bool decompress = false;         // -z: every input is gzip data
  bool warc = false;               // --warc: every input is a web archive, searched page by page
  bool allRecords = false;         // --all-records: every response and resource record
  bool pairs = false;              // --pairs: SOURCE<TAB>LINK lines
  std::optional<std::string> url;  // --url: the page to download in place of a file
  bool keepErrorPages = false;     // search a page that came with an HTTP error status
  std::optional<std::chrono::milliseconds> maxTime;  // the longest a download may take
  // --max-memory: what the links and the search's buffers may take, in bytes; 0: the default
  // (half the machine's memory, or less where the process's limits leave less).
  std::size_t maxMemory = 0;
  ProgressMode progress = ProgressMode::Auto;
  bool help = false;
  bool version = false;
  // Paths, "-" for standard input; none with --url, and none when standard input (or with -r
  // the current folder) is to be read because no FILE was named.
  std::vector<std::string> inputs;
};

struct CliParse {
  std::optional<CliOptions> options;
  std::string error;  // why the arguments were refused
};

CliParse ParseCliOptions(const std::vector<std::string>& args);

extern const std::string kCliUsage;
extern const std::string kCliHelp;
// What --help prints: the usage, the options, the home page and where to report problems.
std::string CliHelpText();
// What --version prints: the program, its version and its licence.
extern const char kCliVersion[];

}  // namespace linkrake
