#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace linkrake {

// A 128-bit key drawn once per process from the system's randomness.
struct HashKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};
// The process's key: drawn on first use, the same for every thread after that.
const HashKey& ProcessHashKey();

// SipHash-1-3 (one round a word, three to finish) of a text under a key. The lookup that tells
// duplicate links apart takes its slots from this hash; a page is written before the process
// draws its key, so its links cannot be made to share slots and turn every lookup into a walk
// over all the links held. One round a word is the variant hash tables use for this: the full
// SipHash-2-4 costs half as much again on the short texts links are.
inline std::uint64_t HashTextWithKey(std::string_view text, const HashKey& key,
                                     int compressionRounds = 1, int finalRounds = 3) {
  std::uint64_t v0 = key.k0 ^ 0x736f6d6570736575ull;
  std::uint64_t v1 = key.k1 ^ 0x646f72616e646f6dull;
  std::uint64_t v2 = key.k0 ^ 0x6c7967656e657261ull;
  std::uint64_t v3 = key.k1 ^ 0x7465646279746573ull;
  auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  auto round = [&] {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  };
  auto absorb = [&](std::uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < compressionRounds; ++i) round();
    v0 ^= word;
  };
  const char* at = text.data();
  std::size_t left = text.size();
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    absorb(word);
  }
  std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
  if (left != 0) {
    std::uint64_t tail = 0;
    std::memcpy(&tail, at, left);
    last |= tail;
  }
  absorb(last);
  v2 ^= 0xFF;
  for (int i = 0; i < finalRounds; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The hash of a text under the process's key.
inline std::uint64_t HashText(std::string_view text) {
  return HashTextWithKey(text, ProcessHashKey());
}

}  // namespace linkrake
