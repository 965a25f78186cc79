/*
 * Turns a link into an address a browser accepts. Every byte outside the address character set is
 * percent-encoded. When the host holds non-ASCII bytes that decode as UTF-8, it is replaced by
 * QUrl::toAce's ASCII form, and the text around it is encoded. If the host is ASCII, is invalid
 * UTF-8, or has no ASCII form, the whole link is simply encoded.
 */
#include "framework/BrowserAddress.h"

#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace linkrake {
namespace {

constexpr auto npos = std::string_view::npos;

// For example, a space becomes %20, the UTF-8 bytes C3 A9 become %C3%A9, "%41" stays as it is, and
// a trailing "%4" becomes "%254".
void AppendEncoded(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr char kMarks[] = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    // The unreserved and reserved characters of an address stay, a valid escape too.
    const bool stays =
        c == '%' ? i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 2]))
                 : byte < 0x80 && (std::isalnum(byte) || std::string_view(kMarks).find(c) != npos);
    if (stays) {
      out += c;
    } else {
      // The byte is unsigned, so bytes of 0x80 and above map to their own two hex digits.
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
}

// The ASCII form of a host name given in UTF-8; empty when it has none.
QByteArray AceHost(std::string_view name) {
  // An all-ASCII host returns empty, so the caller leaves the host to plain encoding.
  if (std::all_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return {};
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded =
      utf8.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
  // An invalid UTF-8 host yields an empty result, just like an ASCII one.
  return utf8.hasError() ? QByteArray() : QUrl::toAce(decoded);
}

}  // namespace

std::string BrowserAddress(std::string_view link) {
  std::string out;
  // The host of "scheme://[user@]host[:port]/...".
  if (const std::size_t scheme = link.find("://"); scheme != npos) {
    const std::size_t start = scheme + 3;
    // The authority ends at the first '/', '?' or '#' after the scheme, or at the end of the link.
    const std::size_t end = std::min(link.find_first_of("/?#", start), link.size());
    std::size_t host = start;
    // The last '@' before that end marks the start of the host.
    if (const std::size_t at = link.substr(start, end - start).rfind('@'); at != npos)
      host = start + at + 1;
    std::size_t hostEnd = end;
    if (const std::size_t colon = link.substr(host, end - host).rfind(':');
        colon != npos && link[host] != '[')
      hostEnd = host + colon;
    // The ASCII form is appended unencoded; the parts before and after the host are still encoded.
    if (const QByteArray ace = AceHost(link.substr(host, hostEnd - host)); !ace.isEmpty()) {
      AppendEncoded(out, link.substr(0, host));
      out.append(ace.constData(), static_cast<std::size_t>(ace.size()));
      AppendEncoded(out, link.substr(hostEnd));
      return out;
    }
  }
  // Reached when there is no scheme or when the host has no ASCII form.
  AppendEncoded(out, link);
  return out;
}

}  // namespace linkrake
