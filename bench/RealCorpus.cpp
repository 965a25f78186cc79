#include "RealCorpus.h"

#include <cstdio>
#include <string>
#include <vector>

namespace linkrake::bench {

const char* RealName(RealKind kind) {
  return kind == RealKind::ManPages ? "man pages (real, sparse)" : "HTML docs (real, dense)";
}

bool WriteRealCorpus(const std::string& path, RealKind kind, std::uint64_t bytes) {
  const char* command =
      kind == RealKind::ManPages
          ? "find /usr/share/man -name '*.gz' -print0 | sort -z | xargs -0 zcat 2>/dev/null"
          : "find /usr/share/doc -name '*.html' -print0 | sort -z | xargs -0 cat 2>/dev/null";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::vector<char> buffer(1 << 20);
  std::uint64_t written = 0;
  // Each pass reruns the whole pipeline from its first file, so a tree holding less than `bytes`
  // is repeated.
  while (written < bytes) {
    std::FILE* in = ::popen(command, "r");
    if (!in) break;
    std::uint64_t round = 0;
    for (std::size_t n;
         written < bytes && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
      // Only what is still missing is kept; e.g. with 0.5 MB left, a full 1 MiB read adds just 0.5
      // MB.
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes - written));
      if (std::fwrite(buffer.data(), 1, take, out) != take) break;
      written += take;
      round += take;
    }
    // Draining what is left lets the command end on its own rather than on a broken pipe.
    while (std::fread(buffer.data(), 1, buffer.size(), in) > 0) {
    }
    ::pclose(in);
    // Without this, an empty pipeline would be rerun forever.
    if (round == 0) break;  // nothing there to read
  }
  return std::fclose(out) == 0 && written == bytes;
}

bool WriteHostilePage(const std::string& path, std::uint64_t bytes) {
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  line += '\n';
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = true;
  // Whole lines are written, each 1428 × 7 + 1 = 9997 bytes, so the file can pass `bytes` by up to
  // one line.
  for (std::uint64_t written = 0; ok && written < bytes; written += line.size()) {
    ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace linkrake::bench
