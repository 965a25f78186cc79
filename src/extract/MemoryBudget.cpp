#include "extract/MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>

namespace linkrake {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kUncounted = std::size_t{2} << 20;

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> limitInForce{kNoLimit};

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A file that holds one number (or "max", which is no number).
std::optional<std::uint64_t> ReadNumber(const std::string& path) {
  const auto text = ReadSmallFile(path);
  if (!text || text->empty() || (*text)[0] < '0' || (*text)[0] > '9') return std::nullopt;
  return std::strtoull(text->c_str(), nullptr, 10);
}

// The value of the line `key value` in a file of such lines (memory.stat).
std::uint64_t StatValue(const std::string& path, const std::string& key) {
  std::ifstream file(path);
  std::string name;
  std::uint64_t value = 0;
  while (file >> name >> value) {
    if (name == key) return value;
  }
  return 0;
}

// The value in kB of a line `Key:  value kB` of /proc/self/status, in bytes.
std::optional<std::uint64_t> StatusBytes(const std::string& key) {
  std::ifstream file("/proc/self/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::strtoull(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> RoomUnder(int resource, std::optional<std::uint64_t> used) {
  rlimit bound{};
  if (::getrlimit(resource, &bound) != 0 || bound.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::uint64_t inUse = used.value_or(0);
  return bound.rlim_cur > inUse ? bound.rlim_cur - inUse : 0;
}

// The tightest room over a cgroup folder and its parents up to root. limitFile holds the
// limit; what the group holds is usageFile less the page cache in statFile (statKey), which
// the kernel drops before it kills.
std::optional<std::uint64_t> RoomInHierarchy(const std::string& root, std::string path,
                                             const char* limitFile, const char* usageFile,
                                             const char* statKey) {
  std::optional<std::uint64_t> room;
  for (;;) {
    const std::string folder = root + path;
    const auto limit = ReadNumber(folder + "/" + limitFile);
    // cgroup v1 writes "no limit" as a number near 2^63.
    if (limit && *limit < (std::uint64_t{1} << 62)) {
      const std::uint64_t usage = ReadNumber(folder + "/" + usageFile).value_or(0);
      const std::uint64_t cache = StatValue(folder + "/memory.stat", statKey);
      const std::uint64_t kept = usage > cache ? usage - cache : 0;
      const std::uint64_t left = *limit > kept ? *limit - kept : 0;
      room = room ? std::min(*room, left) : left;
    }
    if (path.empty() || path == "/") break;
    const std::size_t slash = path.rfind('/');
    path.resize(slash == std::string::npos ? 0 : slash);
  }
  return room;
}

// The process's resident set now.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

std::optional<std::uint64_t> MemoryLimits::CgroupRoom(const std::string& procCgroup,
                                                      const std::string& unifiedRoot,
                                                      const std::string& memoryRoot) {
  std::optional<std::uint64_t> room;
  auto take = [&](std::optional<std::uint64_t> more) {
    if (more) room = room ? std::min(*room, *more) : more;
  };
  std::istringstream lines(procCgroup);
  std::string line;
  while (std::getline(lines, line)) {
    // hierarchy-ID:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (path == "/") path.clear();
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      take(RoomInHierarchy(unifiedRoot, path, "memory.max", "memory.current", "file"));
      continue;
    }
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) {
      if (name == "memory") {
        take(RoomInHierarchy(memoryRoot, path, "memory.limit_in_bytes", "memory.usage_in_bytes",
                             "total_cache"));
      }
    }
  }
  return room;
}

MemoryLimits MemoryLimits::OfThisProcess() {
  MemoryLimits limits;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    limits.physical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
  if (const auto cgroups = ReadSmallFile("/proc/self/cgroup")) {
    limits.cgroupRoom = CgroupRoom(*cgroups, "/sys/fs/cgroup", "/sys/fs/cgroup/memory");
    // Where only the unified hierarchy is mounted, and beside the others.
    if (!limits.cgroupRoom) {
      limits.cgroupRoom = CgroupRoom(*cgroups, "/sys/fs/cgroup/unified", "/nonexistent");
    }
  }
  limits.addressSpaceRoom = RoomUnder(RLIMIT_AS, StatusBytes("VmSize"));
  limits.dataRoom = RoomUnder(RLIMIT_DATA, StatusBytes("VmData"));
  return limits;
}

MemoryBudget::MemoryBudget(std::size_t limit) : previous_(limitInForce.load()) {
  if (limit == 0) {
    // Asked for the default inside a budget, the budget in force is it: working the default
    // out again for every file of a folder would read the system's figures thousands of times.
    limit = previous_ != kNoLimit ? previous_ : DefaultLimit();
  } else {
    // A limit given is one on the process: what it holds already besides the blocks (the
    // program, its libraries, its small allocations) comes off it, and room for what a search
    // takes besides them (its threads' stacks, small allocations here and there).
    const std::size_t resident = ResidentBytes();
    const std::size_t besides = resident - std::min(resident, Held()) + kUncounted;
    limit -= std::min(limit, besides);
  }
  inForce_ = std::min(limit, previous_);
  limitInForce.store(inForce_);
}

MemoryBudget::~MemoryBudget() { limitInForce.store(previous_); }

std::size_t MemoryBudget::DefaultLimit() {
  return DefaultLimit(MemoryLimits::OfThisProcess(), Held());
}

std::size_t MemoryBudget::DefaultLimit(const MemoryLimits& limits, std::size_t heldNow) {
  std::uint64_t limit = limits.physical ? limits.physical / 2 : kNoLimit;
  // The rooms were measured with the blocks held now in use: those count as well.
  for (const auto& room : {limits.cgroupRoom, limits.addressSpaceRoom, limits.dataRoom}) {
    if (room) limit = std::min<std::uint64_t>(limit, *room + heldNow);
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(limit, kNoLimit));
}

std::size_t MemoryBudget::Held() { return held.load(std::memory_order_relaxed); }

void MemoryBudget::Take(std::size_t bytes) {
  const std::size_t limit = limitInForce.load(std::memory_order_relaxed);
  if (bytes > limit) throw std::bad_alloc();
  const std::size_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (now > limit || now < bytes) {
    held.fetch_sub(bytes, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
}

void MemoryBudget::Give(std::size_t bytes) noexcept {
  held.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace linkrake
