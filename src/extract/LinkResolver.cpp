#include "extract/LinkResolver.h"

#include <uriparser/Uri.h>

#include <array>
#include <cstddef>
#include <utility>

namespace linkrake {
namespace {

constexpr auto npos = std::string_view::npos;

// The bytes a reference may hold as they are: letters, digits and "-._~:/?#@!$&'()*+,;=",
// and "%" where it begins an escape.
constexpr std::array<bool, 256> kReferenceBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 'a'; c <= 'z'; ++c) bytes[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) bytes[c] = true;
  for (int c = '0'; c <= '9'; ++c) bytes[c] = true;
  for (const char c : std::string_view("-._~:/?#@!$&'()*+,;=")) {
    bytes[static_cast<unsigned char>(c)] = true;
  }
  return bytes;
}();

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool IsSchemeByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The index of the ":" that ends the scheme the text begins with, or npos when it names none.
std::size_t SchemeEnd(std::string_view text) {
  const std::size_t colon = text.find_first_of(":/?#");
  if (colon == npos || colon == 0 || text[colon] != ':') return npos;
  const char first = text[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return npos;
  for (std::size_t i = 1; i < colon; ++i) {
    if (!IsSchemeByte(text[i])) return npos;
  }
  return colon;
}

// A first segment that holds a ":" after something that is no scheme ("10:30.html",
// "a b:c") reads as a scheme to a parser; "./" in front keeps it the path it is to a browser.
bool NeedsDotSegment(std::string_view target) {
  const std::size_t colon = target.find_first_of(":/?#");
  return colon != npos && target[colon] == ':' && SchemeEnd(target) == npos;
}

// Where the parts stand that uriparser reads otherwise than a browser does.
struct Layout {
  // A host's IP address in brackets ("[::1]" after "//"), as [begin, end); or {0, 0}.
  std::size_t literalBegin = 0;
  std::size_t literalEnd = 0;
  std::size_t fragment = npos;  // the first "#"; those after it belong to the fragment
};

Layout LayoutOf(std::string_view text) {
  Layout layout;
  layout.fragment = text.find('#');
  std::size_t begin = npos;
  if (text.starts_with("//")) {
    begin = 2;
  } else if (const std::size_t colon = SchemeEnd(text);
             colon != npos && text.substr(colon + 1).starts_with("//")) {
    begin = colon + 3;
  }
  if (begin == npos) return layout;
  const std::size_t end = std::min(text.find_first_of("/?#", begin), text.size());
  const std::size_t open = text.find('[', begin);
  const std::size_t close = text.find(']', begin);
  if (open < end && close < end && open < close) {
    layout.literalBegin = open;
    layout.literalEnd = close + 1;
  }
  return layout;
}

// Whether the byte at i is one uriparser would refuse, or change. It writes an IPv6 address
// out in full ("[::1]" as eight groups of four digits), so brackets are escaped too and, to
// keep the escaped address one host name, the ":" between them; a fragment may hold a "#" to
// a browser but not to uriparser. With everyPercent, every "%" counts, so that the escapes made
// for uriparser can be told from those the text held.
bool MustEscape(std::string_view text, std::size_t i, const Layout& layout, bool everyPercent) {
  const char c = text[i];
  if (c == '%') {
    return everyPercent || i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2]);
  }
  if (c == ':') return i >= layout.literalBegin && i < layout.literalEnd;
  if (c == '#') return i > layout.fragment;
  return !kReferenceBytes[static_cast<unsigned char>(c)];
}

bool IsPlain(std::string_view text) {
  const Layout layout = LayoutOf(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (MustEscape(text, i, layout, false)) return false;
  }
  return true;
}

void AppendEscaped(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Layout layout = LayoutOf(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (MustEscape(text, i, layout, true)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += text[i];
    }
  }
}

// A browser drops blanks and control bytes around an address, as in href=" page.html ".
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Every escape back to its byte: in escaped text each "%" begins one that AppendEscaped made.
void Unescape(std::string& text) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < text.size(); ++from) {
    if (text[from] == '%' && from + 2 < text.size() && IsHex(text[from + 1]) &&
        IsHex(text[from + 2])) {
      text[to++] = static_cast<char>(HexValue(text[from + 1]) * 16 + HexValue(text[from + 2]));
      from += 2;
    } else {
      text[to++] = text[from];
    }
  }
  text.resize(to);
}

bool IsRange(const UriTextRangeA& range, std::string_view text) {
  return std::string_view(range.first, static_cast<std::size_t>(range.afterLast - range.first)) ==
         text;
}

// A reference uriparser read, freed with it; its parts point into the text it was read from.
class ParsedUri {
 public:
  ParsedUri() = default;
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;
  ~ParsedUri() {
    if (held_) uriFreeUriMembersA(&uri_);
  }
  bool Parse(std::string_view text) {
    held_ =
        uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), nullptr) == URI_SUCCESS;
    return held_;
  }
  bool Resolve(const UriUriA& reference, const UriUriA& base) {
    held_ = uriAddBaseUriA(&uri_, &reference, &base) == URI_SUCCESS;
    return held_;
  }
  bool ToString(std::string& out) {
    // Resolving "..///b" uriparser puts a "." segment in front of the path that begins with
    // two empty segments, as an address without a host would need; with a host it is a byte
    // no browser shows. It is passed over while the text is written.
    UriPathSegmentA* const head = uri_.pathHead;
    const bool dotAdded = uri_.hostText.first != nullptr && head != nullptr &&
                          head->next != nullptr && IsRange(head->text, ".") &&
                          IsRange(head->next->text, "");
    if (dotAdded) uri_.pathHead = head->next;
    int chars = 0;
    bool written = uriToStringCharsRequiredA(&uri_, &chars) == URI_SUCCESS;
    if (written) {
      out.resize(static_cast<std::size_t>(chars) + 1);
      written = uriToStringA(out.data(), &uri_, chars + 1, nullptr) == URI_SUCCESS;
      out.resize(static_cast<std::size_t>(chars));
    }
    uri_.pathHead = head;
    return written;
  }
  const UriUriA& Get() const { return uri_; }

 private:
  UriUriA uri_{};
  bool held_ = false;
};

}  // namespace

struct LinkResolver::Parsed {
  std::string text;  // what uri points into
  ParsedUri uri;
};

LinkResolver::LinkResolver() = default;
LinkResolver::~LinkResolver() = default;

const LinkResolver::Parsed* LinkResolver::BaseAs(std::string_view base, bool escaped) {
  if (base != baseText_) {
    baseText_ = base;
    plainBase_.reset();
    escapedBase_.reset();
    plainTried_ = escapedTried_ = false;
  }
  std::unique_ptr<Parsed>& parsed = escaped ? escapedBase_ : plainBase_;
  bool& tried = escaped ? escapedTried_ : plainTried_;
  if (!tried) {
    tried = true;
    auto fresh = std::make_unique<Parsed>();
    if (escaped) {
      AppendEscaped(base, fresh->text);
    } else if (IsPlain(base)) {
      fresh->text = base;
    } else {
      return nullptr;  // read escaped instead
    }
    // Only an address with a scheme can be resolved against.
    if (fresh->uri.Parse(fresh->text) && fresh->uri.Get().scheme.first != nullptr) {
      parsed = std::move(fresh);
    }
  }
  return parsed.get();
}

bool LinkResolver::Resolve(std::string_view base, std::string_view target, std::string& out) {
  target = TrimBlanks(target);
  // Escapes are made only when the base or the target holds a byte uriparser would refuse;
  // then both are escaped alike, "%" included, so that every escape can be undone.
  const bool escaped = !IsPlain(target) || BaseAs(base, false) == nullptr;
  const Parsed* parsedBase = BaseAs(base, escaped);
  if (parsedBase == nullptr) return false;
  scratch_.clear();
  if (NeedsDotSegment(target)) scratch_ = "./";
  if (escaped) {
    AppendEscaped(target, scratch_);
  } else {
    scratch_ += target;
  }
  ParsedUri reference;
  ParsedUri resolved;
  if (!reference.Parse(scratch_) || !resolved.Resolve(reference.Get(), parsedBase->uri.Get()) ||
      !resolved.ToString(out)) {
    return false;
  }
  if (escaped) Unescape(out);
  return true;
}

}  // namespace linkrake
