#pragma once
// Corpora from real text that every Debian machine has: its manual pages, decompressed, and
// its installed HTML documentation. They are joined (and repeated when there is too little)
// up to the size asked for.
#include <cstdint>
#include <string>

namespace linkrake::bench {

enum class RealKind {
  ManPages,  // /usr/share/man/**/*.gz, decompressed: text with a link every few hundred KB
  HtmlDocs,  // /usr/share/doc/**/*.html: generated documentation, link-dense
};

const char* RealName(RealKind kind);

// Writes `bytes` bytes to `path`. Returns false when there is nothing to read or the file
// cannot be written.
bool WriteRealCorpus(const std::string& path, RealKind kind, std::uint64_t bytes);

// A page that hurts: lines of "http://" 1,428 times, each link running to its line's end.
bool WriteHostilePage(const std::string& path, std::uint64_t bytes);

}  // namespace linkrake::bench
