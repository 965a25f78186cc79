#include "framework/BrowserAddress.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QUrl>

namespace linkrake {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The unreserved and reserved characters of an address; '%' is taken apart.
bool MayStand(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
  return kMarks.find(c) != std::string_view::npos;
}

void AppendEncoded(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool escape =
        c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
    if (escape || (c != '%' && MayStand(c))) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The host of "scheme://[user@]host[:port]/...": where it starts and how long it is; npos
// when the link names no authority.
std::pair<std::size_t, std::size_t> HostPart(std::string_view link) {
  const std::size_t scheme = link.find("://");
  if (scheme == std::string_view::npos) return {std::string_view::npos, 0};
  const std::size_t start = scheme + 3;
  std::size_t end = link.find_first_of("/?#", start);
  if (end == std::string_view::npos) end = link.size();
  std::size_t host = start;
  if (const std::size_t at = link.substr(start, end - start).rfind('@');
      at != std::string_view::npos)
    host = start + at + 1;
  std::size_t hostEnd = end;
  if (const std::size_t colon = link.substr(host, end - host).rfind(':');
      colon != std::string_view::npos && link[host] != '[')
    hostEnd = host + colon;
  return {host, hostEnd - host};
}

}  // namespace

std::string BrowserAddress(std::string_view link) {
  std::string out;
  out.reserve(link.size() + link.size() / 4);
  const auto [host, hostSize] = HostPart(link);
  if (host != std::string_view::npos && !IsAscii(link.substr(host, hostSize))) {
    const std::string_view name = link.substr(host, hostSize);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded =
        utf8.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    // A name that is not UTF-8 has no ASCII form; encoded, the desktop refuses it.
    const QByteArray ace = utf8.hasError() ? QByteArray() : QUrl::toAce(decoded);
    if (!ace.isEmpty()) {
      AppendEncoded(out, link.substr(0, host));
      out.append(ace.constData(), static_cast<std::size_t>(ace.size()));
      AppendEncoded(out, link.substr(host + hostSize));
      return out;
    }
  }
  AppendEncoded(out, link);
  return out;
}

}  // namespace linkrake
