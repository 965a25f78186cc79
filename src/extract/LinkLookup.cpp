#include "extract/LinkLookup.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "extract/TextHash.h"

namespace linkrake {
namespace {

// A slot's place comes from the top bits of its tag.
inline std::size_t HomeSlot(std::uint32_t tag, int slotBits) {
  return static_cast<std::size_t>(tag >> (32 - slotBits));
}

}  // namespace

void LinkLookup::Grow() {
  std::vector<Slot, LargeBlockAllocator<Slot>> old;
  old.swap(slots_);
  int bits = 4;
  while ((std::size_t{1} << bits) < (entries_ + 1) * 2) ++bits;
  if (bits > 32) throw std::bad_alloc();
  slots_.assign(std::size_t{1} << bits, Slot{});
  slotBits_ = bits;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& entry : old) {
    if (entry.text == nullptr) continue;
    std::size_t slot = HomeSlot(entry.tag, bits);
    while (slots_[slot].text != nullptr) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

bool LinkLookup::Enter(std::string_view text) {
  // A line holds at most 9,999 bytes and the base is a line of an edit: no link comes near.
  if (text.size() > 0xFFFFFFFFull) throw std::length_error("link too long");
  // Grown at a load of 3/4: a larger table costs more in pages to clear than in probes.
  if ((entries_ + 1) * 4 > slots_.size() * 3) Grow();
  const auto tag = static_cast<std::uint32_t>(HashText(text) >> 32);
  const auto size = static_cast<std::uint32_t>(text.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = HomeSlot(tag, slotBits_);
  for (; slots_[slot].text != nullptr; slot = (slot + 1) & mask) {
    const Slot& entry = slots_[slot];
    if (entry.tag == tag && entry.size == size &&
        (size == 0 || std::memcmp(entry.text, text.data(), size) == 0)) {
      return false;
    }
  }
  // An empty text has no bytes, but its slot must not look free.
  slots_[slot] = {text.data() ? text.data() : "", size, tag};
  ++entries_;
  return true;
}

void LinkLookup::Clear(bool release) {
  entries_ = 0;
  if (release) {
    // Assigning {} would keep the capacity: the table must go back to the budget.
    decltype(slots_)().swap(slots_);
    slotBits_ = 0;
  } else {
    std::fill(slots_.begin(), slots_.end(), Slot{});
  }
}

}  // namespace linkrake
