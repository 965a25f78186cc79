#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "extract/LargeBlock.h"

namespace linkrake {

// Sorts texts in ascending order of their bytes taken as unsigned, shorter first where one
// text begins with the other: the order of std::sort on string_views, reached faster.
//
// Links share long beginnings ("http://www.") and live scattered over a large store, so a
// plain comparison sort spends its time walking common prefixes through cache misses. Here
// the texts are sorted eight bytes at a time: each round loads the next eight bytes of every
// text in a group once, next to the text's view, sorts the group by them and goes on only
// with the texts that still tie.
void SortTexts(std::string_view* begin, std::string_view* end);
// The same with room for the sort's work kept between calls: scratch (of scratchSize bytes)
// is used, or replaced by a larger block, so that sorting batch after batch does not map and
// clear fresh memory for each.
void SortTexts(std::string_view* begin, std::string_view* end, LargeBlock& scratch,
               std::size_t& scratchSize);

// The same order, reached on up to `threads` threads (0: one for every core): the texts are cut
// into parts of at least minPart, each sorted on a thread of its own, and merged. Fewer texts
// than two parts are sorted on the calling thread.
inline constexpr std::size_t kMinSortPart = std::size_t{1} << 16;
void SortTextsOnCores(std::string_view* begin, std::string_view* end, unsigned threads = 0,
                      std::size_t minPart = kMinSortPart);

}  // namespace linkrake
