#pragma once
#include <cstddef>

namespace linkrake {

// While it lives, a read from a page of the region that the file under it no longer backs
// (the file was shortened after it was mapped) does not kill the process with SIGBUS: the
// page is replaced by one of zeros and the guard remembers the fault, so that the search can
// end with a message instead of a crash. One region at a time in the process; Active() is
// false for a second guard while the first lives, and its region must then not be mapped.
class MappedRegionGuard {
 public:
  MappedRegionGuard(const void* begin, std::size_t length);
  ~MappedRegionGuard();
  MappedRegionGuard(const MappedRegionGuard&) = delete;
  MappedRegionGuard& operator=(const MappedRegionGuard&) = delete;

  bool Active() const { return active_; }
  bool Faulted() const;

 private:
  bool active_ = false;
};

}  // namespace linkrake
