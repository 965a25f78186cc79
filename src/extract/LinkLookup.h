#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "extract/LargeBlock.h"

namespace linkrake {

// Tells whether a link has been seen: an open-addressing table of views of texts that live
// elsewhere (they must outlive their entries). Each slot keeps the text's size and the upper
// half of its hash, so that a lookup touches a text only when both agree, and the table grows
// without looking at a single text again.
class LinkLookup {
 public:
  // Enters text unless the table holds it already; whether it was new.
  bool Enter(std::string_view text);
  std::size_t Size() const { return entries_; }
  // Forgets every text; with release, gives the table's memory back too.
  void Clear(bool release);

 private:
  struct Slot {
    const char* text = nullptr;  // no text: the slot is free
    std::uint32_t size = 0;
    std::uint32_t tag = 0;
  };
  void Grow();

  std::vector<Slot, LargeBlockAllocator<Slot>> slots_;
  int slotBits_ = 0;  // 2^slotBits_ slots
  std::size_t entries_ = 0;
};

}  // namespace linkrake
