#pragma once
// Links built to flood the duplicate lookup: all of one length, and under the hash the lookup
// used before it had a key, all with one hash. The old mixing is invertible, so one free word
// in each link can steer its lane to a chosen state; the control set has the same shape with
// that word drawn at random.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace linkrake::testing {

// The lookup's hash as it was, without a key.
inline std::uint64_t UnkeyedHash(std::string_view text) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t a = 0x243F6A8885A308D3ull ^ text.size();
  std::uint64_t b = 0x13198A2E03707344ull;
  const char* at = text.data();
  std::size_t left = text.size();
  while (left >= 16) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, at, 8);
    std::memcpy(&y, at + 8, 8);
    a = (a ^ x) * kMul;
    b = (b ^ y) * kMul;
    a ^= a >> 29;
    b ^= b >> 31;
    at += 16;
    left -= 16;
  }
  if (left >= 8) {
    std::uint64_t x;
    std::memcpy(&x, at, 8);
    a = (a ^ x) * kMul;
    a ^= a >> 29;
    at += 8;
    left -= 8;
  }
  if (left != 0) {
    std::uint64_t y = 0;
    std::memcpy(&y, at, left);
    b = (b ^ y) * kMul;
    b ^= b >> 31;
  }
  std::uint64_t h = (a ^ (b * 0xBF58476D1CE4E5B9ull));
  h ^= h >> 32;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 29;
  return h;
}

namespace flood {
constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

inline std::uint64_t Step(std::uint64_t state, std::uint64_t word) {
  state = (state ^ word) * kMul;
  return state ^ (state >> 29);
}

// The word that takes `state` to `target` in one step.
inline std::uint64_t WordBetween(std::uint64_t state, std::uint64_t target) {
  std::uint64_t inverse = kMul;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - kMul * inverse;
  const std::uint64_t unshifted = target ^ (target >> 29) ^ (target >> 58);
  return state ^ (unshifted * inverse);
}

// Whether the http pass keeps all eight bytes inside one link.
inline bool FitsInLink(std::uint64_t word) {
  for (int i = 0; i < 8; ++i) {
    const auto byte = static_cast<unsigned char>(word >> (8 * i));
    if (byte == 0 || byte == '\n' || byte == '\r' || byte == 0x1A || byte == ' ' || byte == '"') {
      return false;
    }
  }
  return true;
}

inline std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace flood

// count distinct links of size bytes (at least 48), each beginning "http://flood.ex/": with
// collide, all with one UnkeyedHash; without, the same shape with the free word at random.
inline std::vector<std::string> FloodLinks(std::size_t count, std::size_t size, bool collide) {
  std::vector<std::string> links;
  links.reserve(count);
  std::string link = "http://flood.ex/";
  link.resize(size, 'p');
  const std::uint64_t start = 0x243F6A8885A308D3ull ^ size;
  std::uint64_t first;
  std::memcpy(&first, link.data(), 8);
  for (std::uint64_t n = 0; links.size() < count; ++n) {
    // Bytes 16 to 23 tell the links apart: n in letters.
    std::uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter |= std::uint64_t('a' + (n >> (4 * i)) % 16) << (8 * i);
    const std::uint64_t free =
        collide ? flood::WordBetween(flood::Step(flood::Step(start, first), counter),
                                     0x0123456789ABCDEFull)
                : flood::Mix(n);
    if (!flood::FitsInLink(free)) continue;
    std::memcpy(link.data() + 16, &counter, 8);
    std::memcpy(link.data() + 32, &free, 8);
    links.push_back(link);
  }
  return links;
}

// A page of one link a line.
inline std::string PageOf(const std::vector<std::string>& links) {
  std::string page;
  for (const std::string& link : links) page.append(link).append("\n");
  return page;
}

}  // namespace linkrake::testing
