#pragma once
#include <cstddef>
#include <memory>

namespace linkrake {

// Memory for the big stores of a search (link texts, their views, sort keys): blocks of 2 MiB
// and more are mapped on their own, in huge pages where the system offers them, since on
// link-dense input faulting in millions of small pages costs as much as a good part of the
// search. Smaller blocks come from the ordinary heap. Not zeroed. Every block takes what it
// holds from the memory budget (MemoryBudget.h): one past the budget is refused with
// std::bad_alloc like one the system refuses.
struct LargeBlockFree {
  std::size_t mapped = 0;   // the mapping's length; 0 for a block from the heap
  std::size_t charged = 0;  // what the block took from the budget
  void operator()(char* block) const;
};
using LargeBlock = std::unique_ptr<char[], LargeBlockFree>;

// `huge`: a block of a huge page or more is mapped on its own and advised to the kernel for
// huge pages, each cleared whole when first touched; without, it comes from the heap, which
// gives it again without the kernel (a list that may hold only a few links takes its first
// block so).
LargeBlock AllocateLargeBlock(std::size_t size, bool huge = true);

// The same for a growing vector of a store's items.
template <class T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
  T* allocate(std::size_t n) {
    return reinterpret_cast<T*>(AllocateLargeBlock(n * sizeof(T)).release());
  }
  void deallocate(T* p, std::size_t n) {
    LargeBlock(reinterpret_cast<char*>(p),
               LargeBlockFree{MappedLength(n * sizeof(T)), Charge(n * sizeof(T))});
  }
  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const {
    return true;
  }
  // What AllocateLargeBlock maps for a block of this size (0: it takes it from the heap).
  static std::size_t MappedLength(std::size_t size);
  static std::size_t Charge(std::size_t size);
};

std::size_t LargeBlockMappedLength(std::size_t size);
// What a block of this size takes from the budget: what it maps, or its size from the heap.
std::size_t LargeBlockCharge(std::size_t size);

template <class T>
std::size_t LargeBlockAllocator<T>::MappedLength(std::size_t size) {
  return LargeBlockMappedLength(size);
}

template <class T>
std::size_t LargeBlockAllocator<T>::Charge(std::size_t size) {
  return LargeBlockCharge(size);
}

}  // namespace linkrake
