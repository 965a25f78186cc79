#include "text/ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace linkrake {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kHiddenPassword = "***";

// Appends the user info and host of an address with its password, the text between the first
// ':' and the last '@', hidden. The last '@': a password with an '@' of its own is hidden whole
// however a reader splits it.
void AppendMasked(std::string& out, std::string_view authority) {
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = at == std::string_view::npos ? at : authority.find(':');
  if (colon >= at) {
    out.append(authority);
    return;
  }
  out.append(authority.substr(0, colon + 1));
  out.append(kHiddenPassword);
  out.append(authority.substr(at));
}

// "scheme://user:password@host/..." becomes "scheme://user:***@host/..." for every address in
// the text, an address inside another one's query included. The part before the host ends where
// the path, the query or the fragment begins (as a URL reader sees it), and in a whole message
// at a line break too.
std::string MaskAddresses(std::string_view text, bool lineFeedEnds) {
  std::string masked;
  masked.reserve(text.size());
  std::size_t done = 0;
  std::size_t from = 0;
  for (std::size_t scheme = text.find(kSchemeEnd); scheme != std::string_view::npos;
       scheme = text.find(kSchemeEnd, from)) {
    const std::size_t start = scheme + kSchemeEnd.size();
    std::size_t end = text.find_first_of(lineFeedEnds ? "/?#\n" : "/?#", start);
    if (end == std::string_view::npos) end = text.size();
    masked.append(text.substr(done, start - done));
    AppendMasked(masked, text.substr(start, end - start));
    done = end;
    // The next "://" may begin with the ':' that ended this one: "http://https://user:pw@...",
    // as the base rule makes of a secure address.
    from = end > start ? end - 1 : end;
  }
  masked.append(text.substr(done));
  return masked;
}

// What ends a word of a message: blanks, controls, quotes and brackets around a quoted address.
bool EndsWord(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F || c == '\'' || c == '"' || c == '`' || c == '(' ||
         c == ')' || c == '<' || c == '>';
}

// "user:password@host" without a scheme, as a proxy may be set and as libcurl quotes it back,
// becomes "user:***@host". Words that hold a scheme were done above.
std::string MaskBareAddresses(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = pos;
    while (end < text.size() && !EndsWord(text[end])) ++end;
    const std::string_view word = text.substr(pos, end - pos);
    if (word.find(kSchemeEnd) != std::string_view::npos) {
      masked.append(word);
    } else {
      const std::size_t hostEnd = std::min(word.find_first_of("/?#"), word.size());
      AppendMasked(masked, word.substr(0, hostEnd));
      masked.append(word.substr(hostEnd));
    }
    if (end < text.size()) masked += text[end];
    pos = end + 1;
  }
  return masked;
}

std::string MaskPasswords(std::string_view text, bool lineFeedEnds) {
  return MaskBareAddresses(MaskAddresses(text, lineFeedEnds));
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += kHexDigits[(value >> shift) & 0xF];
}

// The length of the valid UTF-8 sequence at text[pos] and its code point, or 0 when the byte
// there begins none (a continuation byte, an overlong form, a surrogate, past U+10FFFF, cut
// short).
std::size_t Utf8Sequence(std::string_view text, std::size_t pos, std::uint32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    point = (point << 6) | (next & 0x3Fu);
  }
  return length;
}

// Characters that are valid but reorder, break or steer what is around them.
bool HiddenPower(std::uint32_t point) {
  return (point >= 0x80 && point <= 0x9F) || point == 0x061C || point == 0x200E ||
         point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069) || point == 0x2028 || point == 0x2029;
}

std::string Escaped(std::string_view text, bool keepLineFeeds) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
      ++pos;
      continue;
    }
    if (byte < 0x80) {
      ++pos;
      if (byte == '\n' && keepLineFeeds) {
        shown += '\n';
      } else if (byte == 0x1B) {
        shown += "\\e";
      } else if (byte == '\n') {
        shown += "\\n";
      } else if (byte == '\r') {
        shown += "\\r";
      } else if (byte == '\t') {
        shown += "\\t";
      } else {
        shown += "\\x";
        AppendHex(shown, byte, 2);
      }
      continue;
    }
    std::uint32_t point = 0;
    const std::size_t length = Utf8Sequence(text, pos, point);
    if (length == 0) {
      shown += "\\x";
      AppendHex(shown, byte, 2);
      ++pos;
    } else if (HiddenPower(point)) {
      shown += "\\u";
      AppendHex(shown, point, 4);
      pos += length;
    } else {
      shown.append(text.substr(pos, length));
      pos += length;
    }
  }
  return shown;
}

}  // namespace

std::string ShownText(std::string_view text) { return Escaped(MaskPasswords(text, false), false); }

std::string ShownMessage(std::string_view message) {
  return Escaped(MaskPasswords(message, true), true);
}

}  // namespace linkrake
