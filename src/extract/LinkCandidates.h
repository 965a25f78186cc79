#pragma once
#include <cstddef>

namespace linkrake {

// The first position i in [from, end - 1) where one of the link kinds' candidate pairs begins
// (kCandidatePairs: ":/" for "http://" and "ftp://", "=\"" for <a href="), or end when there
// is none. Every match of a start pattern holds its kind's pair, so a line without a
// candidate cannot yield a link and need not be scanned.
std::size_t FindLinkCandidate(const char* data, std::size_t from, std::size_t end);

// The first position i in [from, end) where a candidate pair begins (as above, i + 1 < end) or
// that holds a NUL or a 0x1A byte, or end when there is none: everything that can make a
// stretch of text more than bytes to step over, found in one pass.
std::size_t FindLinkEvent(const char* data, std::size_t from, std::size_t end);

// The first position i in [from, end - 1) where first and second stand side by side, or end.
std::size_t FindBytePair(const char* data, std::size_t from, std::size_t end, char first,
                         char second);

// The first position in [from, end) that holds a NUL or a 0x1A byte, or end.
std::size_t FindStop(const char* data, std::size_t from, std::size_t end);

}  // namespace linkrake
