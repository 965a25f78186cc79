/*
 * Decides what scheme a browser would find at the start of a link text. IsBrowserAddress only
 * matches three fixed prefixes in any letter case. IsWebLink rebuilds the scheme the way a browser
 * reads it and accepts only http, https, ftp, or no scheme at all.
 */
#include "output/LinkScheme.h"

#include <array>
#include <string>

#include "text/AsciiCase.h"

namespace linkrake {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIgnoredInside(char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool IsBrowserAddress(std::string_view text) {
  return StartsWithIgnoringAsciiCase(text, "http://") ||
         StartsWithIgnoringAsciiCase(text, "https://") ||
         StartsWithIgnoringAsciiCase(text, "ftp://");
}

bool IsWebLink(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
  std::string scheme;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Tabs, CRs and line feeds inside the scheme are dropped, as a browser drops them, so
    // "java\tscript:x" still yields the scheme "javascript" and returns false.
    if (IsIgnoredInside(c)) continue;
    if (c == ':') break;
    const bool fits = scheme.empty()
                          ? IsAsciiLetter(c)
                          : IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    // Anything else before a colon makes the text a relative address.
    if (!fits) return true;
    scheme += FoldAsciiCase(c);
  }
  // No colon at all, or a colon first as in ":x", means there is no scheme, so the text is a
  // relative link.
  if (i == text.size() || scheme.empty()) return true;
  constexpr std::array<std::string_view, 3> kWeb{"http", "https", "ftp"};
  for (std::string_view web : kWeb)
    if (scheme == web) return true;
  return false;
}

}  // namespace linkrake
