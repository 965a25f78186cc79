/*
 * Hands out blocks charged to the memory budget. Sizes of 2 MiB or more are rounded up to whole 2
 * MiB pages and mapped at an aligned address; smaller ones come from malloc. The deleter keeps the
 * mapped length and the charge, so it knows to unmap or free and gives back exactly what was
 * taken.
 */
#include "extract/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "extract/MemoryBudget.h"

namespace linkrake {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

std::size_t LargeBlockMappedLength(std::size_t size) {
  if (size < kHugePage) return 0;
  // A 3 MiB block maps 4 MiB, and a block of exactly 2 MiB maps 2 MiB.
  return (size + kHugePage - 1) / kHugePage * kHugePage;
}

std::size_t LargeBlockCharge(std::size_t size) {
  const std::size_t mapped = LargeBlockMappedLength(size);
  return mapped ? mapped : size;
}

void LargeBlockFree::operator()(char* block) const {
  if (mapped == 0) {
    std::free(block);
  } else {
    ::munmap(block, mapped);
  }
  MemoryBudget::Give(charged);
}

LargeBlock AllocateLargeBlock(std::size_t size, bool huge) {
  const std::size_t length = huge ? LargeBlockMappedLength(size) : 0;
  const std::size_t charge = length ? length : size;
  MemoryBudget::Take(charge);
  if (length == 0) {
    // malloc(0) may return null, which would read as a failure, so at least one byte is asked for.
    void* block = std::malloc(size ? size : 1);
    if (!block) {
      MemoryBudget::Give(charge);
      throw std::bad_alloc();
    }
    return LargeBlock(static_cast<char*>(block), LargeBlockFree{0, charge});
  }
  // One huge page more than needed, so that an aligned start lies inside; the ends go back.
  void* mapping = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    MemoryBudget::Give(charge);
    throw std::bad_alloc();
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned != start) ::munmap(mapping, aligned - start);
  // If the mapping starts 0.5 MiB past an aligned address, 1.5 MiB goes at the front and 0.5 MiB
  // after the block. If it starts aligned, a whole huge page is left at the tail.
  if (const std::size_t tail = kHugePage - (aligned - start); tail != 0) {
    ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  }
  char* block = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  (void)::madvise(block, length, MADV_HUGEPAGE);  // only advice: small pages work as well
#endif
  return LargeBlock(block, LargeBlockFree{length, charge});
}

}  // namespace linkrake
