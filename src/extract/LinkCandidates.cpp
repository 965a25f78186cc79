#include "extract/LinkCandidates.h"

#include <bit>
#include <cstdint>

#include "extract/LinkKinds.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LINKRAKE_HAVE_AVX2 1
#include <immintrin.h>
#endif

namespace linkrake {
namespace {

constexpr std::size_t kPairCount = kCandidatePairs.count;

inline bool IsPair(const char* at) {
  bool pair = false;
  for (std::size_t i = 0; i < kPairCount; ++i) {
    pair = pair || (at[0] == kCandidatePairs.pairs[i][0] && at[1] == kCandidatePairs.pairs[i][1]);
  }
  return pair;
}

inline bool IsStop(char ch) { return ch == 0 || ch == 0x1A; }

#if defined(__SSE2__)
// Bit k set when a candidate pair begins at at + k (the byte after the 16 is read too).
inline unsigned PairBits(const char* at) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  __m128i pairs = _mm_setzero_si128();
  for (std::size_t i = 0; i < kPairCount; ++i) {
    const std::string_view pair = kCandidatePairs.pairs[i];
    pairs = _mm_or_si128(pairs, _mm_and_si128(_mm_cmpeq_epi8(a, _mm_set1_epi8(pair[0])),
                                              _mm_cmpeq_epi8(b, _mm_set1_epi8(pair[1]))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(pairs));
}

// Bit k set when first and second begin at at + k (the byte after the 16 is read too).
inline unsigned BytePairBits(const char* at, char first, char second) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
      _mm_cmpeq_epi8(a, _mm_set1_epi8(first)), _mm_cmpeq_epi8(b, _mm_set1_epi8(second)))));
}

// Bit k set when at[k] is a NUL or a 0x1A.
inline unsigned StopBits(const char* at) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(a, _mm_setzero_si128()), _mm_cmpeq_epi8(a, _mm_set1_epi8(0x1A)))));
}
#else
// Without SSE2 every byte is looked at on its own.
inline unsigned PairBits(const char*) { return 0; }
inline unsigned BytePairBits(const char*, char, char) { return 0; }
inline unsigned StopBits(const char*) { return 0; }
#endif

// The first position in [from, end) where bits (16 bytes at a time, reading one byte beyond
// them) or, for the last few bytes, one(data, i) says so; end when nowhere.
template <class Bits, class One>
std::size_t FindFirst(const char* data, std::size_t from, std::size_t end, Bits bits, One one) {
  std::size_t i = from;
#if defined(__SSE2__)
  while (i + 33 <= end) {
    const unsigned mask = bits(data + i) | (bits(data + i + 16) << 16);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 32;
  }
#else
  (void)bits;
#endif
  for (; i < end; ++i) {
    if (one(i)) return i;
  }
  return end;
}

#if defined(LINKRAKE_HAVE_AVX2)
// Where events begin among the 32 bytes at `at` (the byte after them is read too).
__attribute__((target("avx2"))) inline std::uint32_t EventMask(const char* at) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  __m256i pairs = _mm256_setzero_si256();
  for (std::size_t i = 0; i < kPairCount; ++i) {
    const std::string_view pair = kCandidatePairs.pairs[i];
    pairs =
        _mm256_or_si256(pairs, _mm256_and_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(pair[0])),
                                                _mm256_cmpeq_epi8(b, _mm256_set1_epi8(pair[1]))));
  }
  const __m256i stops = _mm256_or_si256(_mm256_cmpeq_epi8(a, _mm256_setzero_si256()),
                                        _mm256_cmpeq_epi8(a, _mm256_set1_epi8(0x1A)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(pairs, stops)));
}

// The event search 64 bytes a round, on processors that have AVX2; returns where the rounds
// stopped (an event, or fewer than 65 bytes left).
__attribute__((target("avx2"))) std::size_t SkipEventlessAvx2(const char* data, std::size_t i,
                                                              std::size_t end) {
  while (i + 65 <= end) {
    const std::uint64_t mask =
        EventMask(data + i) | (std::uint64_t{EventMask(data + i + 32)} << 32);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 64;
  }
  return i;
}

// The stop search 64 bytes a round; returns where the rounds stopped (a stop, or fewer than
// 64 bytes left).
__attribute__((target("avx2"))) std::size_t SkipStoplessAvx2(const char* data, std::size_t i,
                                                             std::size_t end) {
  while (i + 64 <= end) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    const __m256i stopsA = _mm256_or_si256(_mm256_cmpeq_epi8(a, _mm256_setzero_si256()),
                                           _mm256_cmpeq_epi8(a, _mm256_set1_epi8(0x1A)));
    const __m256i stopsB = _mm256_or_si256(_mm256_cmpeq_epi8(b, _mm256_setzero_si256()),
                                           _mm256_cmpeq_epi8(b, _mm256_set1_epi8(0x1A)));
    const std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(stopsA)) |
        (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(stopsB))} << 32);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 64;
  }
  return i;
}

const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t FindLinkCandidate(const char* data, std::size_t from, std::size_t end) {
  // A pair needs its second byte inside the range too.
  return FindFirst(
      data, from, end, [](const char* at16) { return PairBits(at16); },
      [&](std::size_t i) { return i + 1 < end && IsPair(data + i); });
}

std::size_t FindBytePair(const char* data, std::size_t from, std::size_t end, char first,
                         char second) {
  return FindFirst(
      data, from, end, [&](const char* at16) { return BytePairBits(at16, first, second); },
      [&](std::size_t i) { return i + 1 < end && data[i] == first && data[i + 1] == second; });
}

std::size_t FindStop(const char* data, std::size_t from, std::size_t end) {
#if defined(LINKRAKE_HAVE_AVX2)
  if (kAvx2) from = SkipStoplessAvx2(data, from, end);
#endif
  return FindFirst(
      data, from, end, [](const char* at16) { return StopBits(at16); },
      [&](std::size_t i) { return IsStop(data[i]); });
}

std::size_t FindLinkEvent(const char* data, std::size_t from, std::size_t end) {
#if defined(LINKRAKE_HAVE_AVX2)
  if (kAvx2) from = SkipEventlessAvx2(data, from, end);
#endif
  return FindFirst(
      data, from, end, [](const char* at16) { return PairBits(at16) | StopBits(at16); },
      [&](std::size_t i) { return IsStop(data[i]) || (i + 1 < end && IsPair(data + i)); });
}

}  // namespace linkrake
