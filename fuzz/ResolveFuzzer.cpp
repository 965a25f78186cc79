// Resolving a target against a base on arbitrary bytes. Besides not breaking, a byte that has
// to be escaped for the parser (a blank, "|", a byte above 127, a "%" that begins no escape, a
// second "#") must act exactly as a plain path byte would: put "!" in its place in base and
// target, and the result is the same but for those bytes, or both are refused alike.
//
// Input: a length byte and that many bytes of base (after "http://h/" when the first bit of the
// length byte is set, so that most bases are addresses), then the target.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzBytes.h"
#include "extract/LinkResolver.h"

namespace linkrake::fuzz {
namespace {

bool IsPlainByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return byte < 128 && std::string_view("-._~:/?#@!$&'()*+,;=[]").find(c) != std::string_view::npos;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text with every byte the parser refuses as "!", which it takes as a path byte.
std::string Plain(std::string_view text) {
  std::string plain(text);
  const std::size_t firstHash = text.find('#');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool percentEscape =
        c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
    const bool laterHash = c == '#' && i > firstHash;
    if ((!IsPlainByte(c) && !percentEscape) || laterHash) plain[i] = '!';
  }
  return plain;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace
}  // namespace linkrake::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linkrake::fuzz;
  FuzzBytes bytes(data, size);
  const std::uint8_t length = bytes.TakeByte();
  std::string base = (length & 1) ? "http://h/" : "";
  base += bytes.TakeText(length >> 1);
  const std::string_view target = Trim(bytes.Rest());

  static linkrake::LinkResolver resolver;
  std::string resolved;
  const bool done = resolver.Resolve(base, target, resolved);

  // The likeness holds where "!" and brackets play no part of their own, and where a blank
  // left at either end of the target would not be dropped then.
  const std::string all = base + std::string(target);
  if (all.find_first_of("![]") != std::string::npos) return 0;
  std::string plainResolved;
  linkrake::LinkResolver fresh;
  const bool plainDone = fresh.Resolve(Plain(base), Plain(target), plainResolved);
  Check(done == plainDone, "refused with the bytes as they are, not with plain ones, or back");
  if (done) Check(Plain(resolved) == plainResolved, "bytes changed, or the result's shape did");
  return 0;
}
