#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace linkrake {

// What the system leaves this process, for the default budget: the machine's memory, and the
// room left under each limit that is set (bytes; nothing where a limit is not set).
struct MemoryLimits {
  std::uint64_t physical = 0;
  // The memory cgroup's limit (the tightest of its own and its parents') less what the group
  // holds that the kernel cannot drop; over it, the kernel's out-of-memory killer picks a victim.
  std::optional<std::uint64_t> cgroupRoom;
  std::optional<std::uint64_t> addressSpaceRoom;  // RLIMIT_AS less the address space in use
  std::optional<std::uint64_t> dataRoom;          // RLIMIT_DATA less the data in use

  static MemoryLimits OfThisProcess();
  // The cgroup part alone: /proc/self/cgroup's text and where the two hierarchies are mounted.
  static std::optional<std::uint64_t> CgroupRoom(const std::string& procCgroup,
                                                 const std::string& unifiedRoot,
                                                 const std::string& memoryRoot);
};

// The memory that the links kept and the searches' own buffers may take. Every large block
// (LargeBlock.h) takes its size from it while it lives, whoever allocates it, so a list kept
// after its search still counts. A block that would go past the limit in force is refused
// with std::bad_alloc, which a search reports as running out of memory, long before the
// kernel would have to step in. A mapped input file is not counted: its pages can always be
// dropped and read again.
//
// A budget object sets the limit while it lives; where budgets nest, the tighter holds, and
// one asked for the default takes the one in force. With none alive there is no limit.
class MemoryBudget {
 public:
  // limit in bytes, for the process's whole resident set but the input file read in place:
  // what it holds besides the blocks when the budget begins comes off it. 0: the budget in
  // force, or where there is none, DefaultLimit().
  explicit MemoryBudget(std::size_t limit = 0);
  ~MemoryBudget();
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // The limit in force while this budget lives.
  std::size_t Limit() const { return inForce_; }

  // The smaller of half the machine's memory and what the process's limits leave it, the
  // blocks held now included.
  static std::size_t DefaultLimit();
  static std::size_t DefaultLimit(const MemoryLimits& limits, std::size_t held);

  // The bytes every live block holds.
  static std::size_t Held();
  // Called for every block: Take throws std::bad_alloc, taking nothing, when the block would
  // go past the limit in force; Give returns what a block took.
  static void Take(std::size_t bytes);
  static void Give(std::size_t bytes) noexcept;

 private:
  std::size_t inForce_ = 0;
  std::size_t previous_ = 0;
};

}  // namespace linkrake
