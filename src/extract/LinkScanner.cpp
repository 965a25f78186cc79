#include "extract/LinkScanner.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "extract/LinkCandidates.h"

namespace linkrake {
namespace {

// A target of a LinkRule::Target kind is taken as it stands, without the base, when
// kAbsoluteMark occurs anywhere from its start on in the line, or when the target itself
// begins with one of kOwnSchemes.
constexpr std::string_view kAbsoluteMark = "http://";
constexpr std::string_view kOwnSchemes[] = {"https://", "ftp://"};
constexpr auto npos = std::string_view::npos;

// The next position of one byte at or after a position; a line with many links is searched
// once from left to right rather than once per link.
class NextByte {
 public:
  NextByte() = default;
  explicit NextByte(char ch) : ch_(ch) {}
  std::size_t From(std::string_view line, std::size_t from) {
    if (!known_ || (at_ != npos && at_ < from)) {
      at_ = line.find(ch_, from);
      known_ = true;
    }
    return at_;
  }

 private:
  char ch_ = 0;
  bool known_ = false;
  std::size_t at_ = npos;
};

// Where the first of kind K's enders stands at or after a position, or the line's end.
template <std::size_t K>
class NextEnder {
 public:
  NextEnder() {
    for (std::size_t i = 0; i < kEnders.size(); ++i) next_[i] = NextByte(kEnders[i]);
  }
  std::size_t From(std::string_view line, std::size_t from) {
    std::size_t end = line.size();
    for (NextByte& next : next_) end = std::min(end, next.From(line, from));
    return end;
  }

 private:
  static constexpr std::string_view kEnders = kLinkKinds[K].enders;
  std::array<NextByte, kEnders.size()> next_;
};

// The next match of kind K's start pattern at or after `from`, or npos. The search goes by
// the kind's scanning pair, a rare pair of bytes in most text, and each one found is checked
// in place. The pattern is known when this is compiled, so the check is a few compares.
template <std::size_t K>
std::size_t FindStart(std::string_view line, std::size_t from) {
  constexpr std::string_view start = kLinkKinds[K].start;
  constexpr std::size_t at = kLinkKinds[K].ScanAt();
  if (line.size() < start.size()) return npos;
  const std::size_t lastKey = line.size() - start.size() + at;  // the last place the key can be
  std::size_t keyAt = from + at;
  while (keyAt <= lastKey) {
    // The pair's second byte lies inside the line wherever its first can.
    keyAt = FindBytePair(line.data(), keyAt, lastKey + 2, start[at], start[at + 1]);
    if (keyAt > lastKey) break;
    const std::size_t match = keyAt - at;
    if (std::memcmp(line.data() + match, start.data(), start.size()) == 0) return match;
    ++keyAt;
  }
  return npos;
}

// The start of the last kAbsoluteMark in the line, or npos.
std::size_t LastAbsoluteMark(std::string_view line) {
  constexpr std::string_view mark = kAbsoluteMark;
  constexpr std::size_t at = mark.find(':');
  for (std::size_t end = line.size(); end > 0;) {
    const void* found = ::memrchr(line.data(), ':', end);
    if (!found) break;
    const std::size_t colon =
        static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    if (colon >= at && colon - at + mark.size() <= line.size() &&
        std::memcmp(line.data() + colon - at, mark.data(), mark.size()) == 0) {
      return colon - at;
    }
    end = colon;
  }
  return npos;
}

}  // namespace

void CLinkScanner::ScanLine(std::string_view line, Passes passes, std::string_view base) {
  RunPasses(line, passes, base, std::make_index_sequence<kLinkKindCount>());
}

template <std::size_t... K>
void CLinkScanner::RunPasses(std::string_view line, Passes passes, std::string_view base,
                             std::index_sequence<K...>) {
  // Each kind's pass is compiled for its own row of the table.
  auto run = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
    if (!passes.Has(I)) return;
    if constexpr (kLinkKinds[I].rule == LinkRule::Target) {
      TargetPass<I>(line, base);
    } else {
      AddressPass<I>(line);
    }
  };
  (run(std::integral_constant<std::size_t, K>()), ...);
}

bool CLinkScanner::Add(std::string_view a, std::string_view b, std::string_view c, int& count) {
  // Trailing "'" go. They never reach into a or b: either both are empty, or b is "/", or
  // c begins with "/".
  while (!c.empty() && c.back() == '\'') c.remove_suffix(1);
  return Insert(a, b, c, count);
}

bool CLinkScanner::AddResolved(std::string_view base, std::string_view target, bool slashed,
                               int& count) {
  while (!target.empty() && target.back() == '\'') target.remove_suffix(1);
  if (resolver_->Resolve(base, target, resolved_)) return Insert({}, {}, resolved_, count);
  return Insert(base, slashed ? std::string_view{} : std::string_view{"/"}, target, count);
}

bool CLinkScanner::Insert(std::string_view a, std::string_view b, std::string_view c, int& count) {
  list_.InsertJoined(a, b, c);
  if (++count < kMaxLinksPerPass) return false;
  messages_.ShowMessage(kCapMessage, MessageIcon::Error);
  return true;
}

template <std::size_t K>
void CLinkScanner::TargetPass(std::string_view line, std::string_view base) {
  constexpr std::size_t kStartSize = kLinkKinds[K].start.size();
  std::size_t match = FindStart<K>(line, 0);
  if (match == npos) return;
  const std::size_t lastMark = LastAbsoluteMark(line);
  NextEnder<K> ender;
  int count = 0;
  while (match != npos) {
    const std::size_t p = match + kStartSize;
    const std::string_view target = line.substr(p, ender.From(line, p) - p);
    // A target that names its own scheme is taken as it stands too: with the base in front
    // of it it would name nothing.
    bool absolute = lastMark != npos && lastMark >= p;
    for (const std::string_view scheme : kOwnSchemes) {
      absolute = absolute || target.starts_with(scheme);
    }
    bool capped;
    if (absolute) {
      capped = Add({}, {}, target, count);
    } else {
      const bool slashed = p < line.size() && line[p] == '/';
      capped = resolver_
                   ? AddResolved(base, target, slashed, count)
                   : Add(base, slashed ? std::string_view{} : std::string_view{"/"}, target, count);
    }
    if (capped) return;
    match = FindStart<K>(line, p + 1);
  }
}

template <std::size_t K>
void CLinkScanner::AddressPass(std::string_view line) {
  NextEnder<K> ender;
  int count = 0;
  for (std::size_t m = FindStart<K>(line, 0); m != npos; m = FindStart<K>(line, m + 1)) {
    if (Add({}, {}, line.substr(m, ender.From(line, m) - m), count)) return;
  }
}

}  // namespace linkrake
