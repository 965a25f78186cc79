#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace linkrake {

// A fast 64-bit hash of a text, eight bytes a step, for telling links apart as they are found.
// Not for anything an attacker could aim at beyond making lookups slower.
inline std::uint64_t HashText(std::string_view text) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t a = 0x243F6A8885A308D3ull ^ text.size();
  std::uint64_t b = 0x13198A2E03707344ull;
  const char* at = text.data();
  std::size_t left = text.size();
  // Two independent lanes, so the multiplications of neighbouring words overlap.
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

}  // namespace linkrake
