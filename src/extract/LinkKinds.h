#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace linkrake {

// How the link that a start pattern begins is cut out of its line.
enum class LinkRule {
  // The text from the byte after the pattern up to the first ender (or the line's end): a
  // target, joined to the base location unless it is plainly an address of its own.
  Target,
  // The text from the pattern itself, which stays in the link, up to the first ender.
  Address,
};

// One kind of link the scanner finds. Everything else follows from this row: the scanner's
// pass, the bytes the prefilter looks for, the command-line tool's --kind name and the
// option button the window maps to this kind.
struct LinkKind {
  std::string_view name;    // as --kind takes it
  std::string_view label;   // the text of its option button in the window
  std::string_view start;   // the start pattern, matched byte for byte, case-sensitive
  std::string_view enders;  // each of these bytes ends a link (the first one found)
  // Two bytes side by side that every match of the start pattern holds, at this offset of
  // it. Lines without any kind's pair cannot hold a link, and the scanner looks for the
  // pair's first byte: a rare byte stands in for a common first letter.
  std::size_t pairAt;
  LinkRule rule;
  // Where the scanner looks for the pattern in a line that may hold it: the two bytes of it at
  // this offset, the rarest pair of it in real text. A pattern whose pair is common there (as
  // "=\"", in every attribute of HTML) is found faster by a rarer one. kSamePair: the pair.
  static constexpr std::size_t kSamePair = ~std::size_t{0};
  std::size_t scanAt = kSamePair;

  constexpr std::string_view Pair() const { return start.substr(pairAt, 2); }
  constexpr std::size_t ScanAt() const { return scanAt == kSamePair ? pairAt : scanAt; }
};

// The passes a search can run, in the order they run over each line.
inline constexpr std::array<LinkKind, 3> kLinkKinds = {{
    // "<a" is about six times rarer than "=\"" in generated HTML documentation.
    {"ahref", "<a href=\"...\">", "<a href=\"", "\"", 7, LinkRule::Target, 0},
    {"http", "http://", "http://", " \"", 4, LinkRule::Address},
    {"ftp", "ftp://", "ftp://", " \"", 3, LinkRule::Address},
}};

inline constexpr std::size_t kLinkKindCount = kLinkKinds.size();

// The position of the kind called name in kLinkKinds, or kLinkKindCount.
constexpr std::size_t LinkKindNamed(std::string_view name) {
  for (std::size_t i = 0; i < kLinkKindCount; ++i) {
    if (kLinkKinds[i].name == name) return i;
  }
  return kLinkKindCount;
}

// The different candidate pairs of all kinds, each once.
struct CandidatePairs {
  std::array<std::string_view, kLinkKindCount> pairs{};
  std::size_t count = 0;
};

constexpr CandidatePairs MakeCandidatePairs() {
  CandidatePairs result;
  for (const LinkKind& kind : kLinkKinds) {
    bool known = false;
    for (std::size_t i = 0; i < result.count; ++i) known = known || result.pairs[i] == kind.Pair();
    if (!known) result.pairs[result.count++] = kind.Pair();
  }
  return result;
}

inline constexpr CandidatePairs kCandidatePairs = MakeCandidatePairs();

namespace detail {
constexpr bool RowsAreSound() {
  for (const LinkKind& kind : kLinkKinds) {
    if (kind.name.empty() || kind.name == "all" || kind.start.size() < 2 || kind.enders.empty() ||
        kind.pairAt + 2 > kind.start.size() || kind.ScanAt() + 2 > kind.start.size()) {
      return false;
    }
    for (char ch : kind.start) {
      // A line break or NUL in a pattern could never match inside one line.
      if (ch == '\n' || ch == '\0') return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::RowsAreSound(), "every link kind needs a name, a pattern and its pair");

}  // namespace linkrake
