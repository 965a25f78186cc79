#include "extract/LinkCandidates.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LINKRAKE_HAVE_AVX2 1
#include <immintrin.h>
#endif

namespace linkrake {
namespace {

inline bool IsPair(const char* at) {
  return (at[0] == ':' && at[1] == '/') || (at[0] == '=' && at[1] == '"');
}

}  // namespace

std::size_t FindLinkCandidate(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i quote = _mm_set1_epi8('"');
  // Two 16-byte windows a byte apart: a pair starts at i + k when window 1 holds its first
  // byte at k and window 2 its second.
  while (i + 33 <= end) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 17));
    const __m128i m0 =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a0, colon), _mm_cmpeq_epi8(b0, slash)),
                     _mm_and_si128(_mm_cmpeq_epi8(a0, equals), _mm_cmpeq_epi8(b0, quote)));
    const __m128i m1 =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a1, colon), _mm_cmpeq_epi8(b1, slash)),
                     _mm_and_si128(_mm_cmpeq_epi8(a1, equals), _mm_cmpeq_epi8(b1, quote)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m0)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(m1)) << 16);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 32;
  }
#endif
  for (; i + 1 < end; ++i) {
    if (IsPair(data + i)) return i;
  }
  return end;
}

namespace {

inline bool IsEvent(const char* data, std::size_t i, std::size_t end) {
  return data[i] == 0 || data[i] == 0x1A || (i + 1 < end && IsPair(data + i));
}

#if defined(LINKRAKE_HAVE_AVX2)
// Where events begin among the 32 bytes at `at` (the byte after them is read too).
__attribute__((target("avx2"))) inline std::uint32_t EventMask(const char* at) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  const __m256i pairs = _mm256_or_si256(
      _mm256_and_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(':')),
                       _mm256_cmpeq_epi8(b, _mm256_set1_epi8('/'))),
      _mm256_and_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8('=')),
                       _mm256_cmpeq_epi8(b, _mm256_set1_epi8('"'))));
  const __m256i stops = _mm256_or_si256(_mm256_cmpeq_epi8(a, _mm256_setzero_si256()),
                                        _mm256_cmpeq_epi8(a, _mm256_set1_epi8(0x1A)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(pairs, stops)));
}

// The same search 64 bytes a round, on processors that have AVX2.
__attribute__((target("avx2"))) std::size_t FindLinkEventAvx2(const char* data, std::size_t i,
                                                                std::size_t end) {
  while (i + 65 <= end) {
    const std::uint64_t mask =
        EventMask(data + i) | (std::uint64_t{EventMask(data + i + 32)} << 32);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 64;
  }
  for (; i < end; ++i) {
    if (IsEvent(data, i, end)) return i;
  }
  return end;
}

const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t FindStop(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  const __m128i eof = _mm_set1_epi8(0x1A);
  while (i + 32 <= end) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, nul), _mm_cmpeq_epi8(a, eof)))) |
        (static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, nul), _mm_cmpeq_epi8(b, eof)))) << 16);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 32;
  }
#endif
  for (; i < end; ++i) {
    if (data[i] == 0 || data[i] == 0x1A) return i;
  }
  return end;
}

std::size_t FindLinkEvent(const char* data, std::size_t from, std::size_t end) {
#if defined(LINKRAKE_HAVE_AVX2)
  if (kAvx2) return FindLinkEventAvx2(data, from, end);
#endif
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i nul = _mm_setzero_si128();
  const __m128i eof = _mm_set1_epi8(0x1A);
  auto events = [&](const char* at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a, colon), _mm_cmpeq_epi8(b, slash)),
                     _mm_and_si128(_mm_cmpeq_epi8(a, equals), _mm_cmpeq_epi8(b, quote)));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(a, nul), _mm_cmpeq_epi8(a, eof));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(pairs, stops)));
  };
  while (i + 33 <= end) {
    const unsigned mask = events(data + i) | (events(data + i + 16) << 16);
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 32;
  }
#endif
  for (; i < end; ++i) {
    if (IsEvent(data, i, end)) return i;
  }
  return end;
}

}  // namespace linkrake
