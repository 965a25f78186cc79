#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <tuple>
#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "extract/LargeBlock.h"
#include "extract/LinkList.h"
#include "extract/MemoryBudget.h"
#include "extract/SearchEngine.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::RecordingEvents;
using testing::TempDir;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Blocks take their size while they live and give it back; one past the limit is refused with
// nothing taken; an inner budget asked for the default keeps the outer one, a tighter one holds
// until it ends.
TEST(MemoryBudget, BlocksTakeFromTheLimitInForce) {
  const std::size_t before = MemoryBudget::Held();
  {
    std::vector<LargeBlock> blocks;
    blocks.push_back(AllocateLargeBlock(3 * kMiB));  // mapped: whole huge pages
    blocks.push_back(AllocateLargeBlock(1000));      // from the heap: its size
    EXPECT_EQ(MemoryBudget::Held(), before + 4 * kMiB + 1000);
    {
      std::vector<std::string_view, LargeBlockAllocator<std::string_view>> views(200000);
      EXPECT_EQ(MemoryBudget::Held(), before + 4 * kMiB + 1000 + 4 * kMiB);
    }
    EXPECT_EQ(MemoryBudget::Held(), before + 4 * kMiB + 1000);
  }
  EXPECT_EQ(MemoryBudget::Held(), before);

  // A limit given is on the whole process: what it holds besides the blocks comes off it.
  const std::size_t huge = std::size_t{1} << 40;
  const std::size_t besides = huge - MemoryBudget(huge).Limit();
  const MemoryBudget outer(besides + before + 64 * kMiB);
  EXPECT_NEAR(static_cast<double>(outer.Limit()), static_cast<double>(before + 64 * kMiB), 4e6);
  EXPECT_THROW(AllocateLargeBlock(80 * kMiB), std::bad_alloc);
  EXPECT_EQ(MemoryBudget::Held(), before);
  {
    const MemoryBudget inherited;
    EXPECT_EQ(inherited.Limit(), outer.Limit());
    const LargeBlock half = AllocateLargeBlock(32 * kMiB);
    std::memset(half.get(), 1, 32 * kMiB);  // resident, as the blocks of a search are
    const MemoryBudget tighter(besides + before + 16 * kMiB);
    EXPECT_LT(tighter.Limit(), outer.Limit());
    EXPECT_THROW(AllocateLargeBlock(kMiB), std::bad_alloc);  // 32 MiB are held already
    const MemoryBudget looser(besides + before + 128 * kMiB);
    EXPECT_EQ(looser.Limit(), tighter.Limit());  // never loosened inside another
  }
  // Back to the outer limit, with the 32 MiB given back.
  EXPECT_NO_THROW(AllocateLargeBlock(48 * kMiB));
  EXPECT_EQ(MemoryBudget::Held(), before);
}

// The default: half the machine's memory, or less where a limit leaves less room; the blocks
// held now were in use when the rooms were measured, so they count on top of them.
TEST(MemoryBudget, DefaultIsTheTightestOfHalfTheMachineAndTheLimits) {
  struct Case {
    MemoryLimits limits;
    std::size_t held;
    std::size_t expected;
  };
  const std::uint64_t gib = std::uint64_t{1} << 30;
  const Case cases[] = {
      {{16 * gib, {}, {}, {}}, 0, 8 * gib},
      {{16 * gib, 2 * gib, {}, {}}, 0, 2 * gib},
      {{16 * gib, 2 * gib, {}, {}}, 100, 2 * gib + 100},
      {{16 * gib, 20 * gib, 3 * gib, 5 * gib}, 0, 3 * gib},
      {{16 * gib, {}, 20 * gib, gib}, 0, gib},
      {{16 * gib, 0, {}, {}}, 0, 0},  // a group already at its limit leaves nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryBudget::DefaultLimit(c.limits, c.held), c.expected);
  }
}

// The cgroup's room, read from both hierarchies: the tightest limit of the group and its
// parents, less what each holds that is not page cache; "max" and v1's huge number are no limit.
TEST(MemoryBudget, ReadsTheCgroupLimits) {
  TempDir dir;
  auto put = [&](const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(path)).parent_path());
    dir.Write(path, text);
  };
  put("v2/memory.max", "max\n");  // a root without limit
  put("v2/app/memory.max", "1000000\n");
  put("v2/app/memory.current", "300000\n");
  put("v2/app/memory.stat", "anon 90000\nfile 200000\nkernel 10000\n");
  put("v2/app/run/memory.max", "max\n");
  put("v2/app/run/memory.current", "250000\n");
  put("v1/x/memory.limit_in_bytes", "500000\n");
  put("v1/x/memory.usage_in_bytes", "200000\n");
  put("v1/x/memory.stat", "cache 1\ntotal_cache 50000\ntotal_rss 150000\n");
  put("v1/memory.limit_in_bytes", "9223372036854771712\n");
  const std::string v2 = dir.File("v2");
  const std::string v1 = dir.File("v1");
  EXPECT_EQ(MemoryLimits::CgroupRoom("0::/app/run\n", v2, v1), 900000u);
  EXPECT_EQ(MemoryLimits::CgroupRoom("4:memory:/x\n0::/\n", v2, v1), 350000u);
  EXPECT_EQ(MemoryLimits::CgroupRoom("4:cpu,memory:/x\n0::/app/run\n", v2, v1), 350000u);
  EXPECT_EQ(MemoryLimits::CgroupRoom("4:memory:/\n0::/\n", v2, v1), std::nullopt);
  EXPECT_EQ(MemoryLimits::CgroupRoom("4:memory:/gone\n", v2, v1), std::nullopt);
  EXPECT_EQ(MemoryLimits::CgroupRoom("", v2, v1), std::nullopt);
}

// Under a limit on its address space or data (set in a child, as prlimit would), the default
// budget is what the limit leaves, not half the machine.
TEST(MemoryBudget, DefaultKeepsUnderTheProcessLimits) {
  if (testing::kSanitized)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource);
    const rlim_t bound = rlim_t{1} << 30;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{bound, bound};
      if (::setrlimit(resource, &limit) != 0) ::_exit(3);
      const MemoryLimits limits = MemoryLimits::OfThisProcess();
      const auto room = resource == RLIMIT_AS ? limits.addressSpaceRoom : limits.dataRoom;
      unsigned long long values[3] = {room ? *room : ~0ull, MemoryBudget::DefaultLimit(),
                                      limits.physical};
      const bool written = ::write(report[1], values, sizeof values) == sizeof values;
      ::_exit(written ? 0 : 4);
    }
    ::close(report[1]);
    unsigned long long values[3] = {};
    const bool read = ::read(report[0], values, sizeof values) == sizeof values;
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto [room, budget, physical] = std::tuple(values[0], values[1], values[2]);
    EXPECT_LT(room, bound);                // what the process used already is not room
    EXPECT_GT(room, bound - (bound / 2));  // and this test uses far less than half of it
    EXPECT_LE(budget, room);
    EXPECT_EQ(budget, std::min<unsigned long long>(room, physical / 2));
  }
}

// Lines of "http://" over and over, each line its own: 200 lines hold 200,000 distinct links of
// several KB. Past its budget the search ends as out of memory with the list empty, the
// memory it took given back, and the next search runs.
TEST(MemoryBudget, SearchPastItsBudgetEndsAsOutOfMemory) {
  std::string page;
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  for (int i = 0; i < 200; ++i) page += line + std::to_string(i) + "\n";
  const std::size_t before = MemoryBudget::Held();
  // A limit given is on the whole process: what it holds besides the blocks comes off it.
  const std::size_t huge = std::size_t{1} << 40;
  const std::size_t besides = huge - MemoryBudget(huge).Limit();
  for (const bool removeDuplicates : {true, false}) {
    for (const unsigned threads : {1u, 2u}) {
      SCOPED_TRACE(std::to_string(removeDuplicates) + " " + std::to_string(threads));
      SearchOptions options;
      options.removeDuplicates = removeDuplicates;
      options.maxMemory = besides + MemoryBudget::Held() + 64 * kMiB;
      SearchTuning tuning;
      tuning.threads = threads;
      RecordingEvents events;
      CSearchEngine engine(options, events, tuning);
      LinkList list;
      SearchInput input = SearchInput::FromBytes(page);
      EXPECT_EQ(engine.Run(input, list).status, SearchStatus::OutOfMemory);
      EXPECT_EQ(list.GetItemCount(), 0u);
      EXPECT_EQ(MemoryBudget::Held(), before);
    }
  }
  RecordingEvents events;
  CSearchEngine engine(SearchOptions{}, events);
  LinkList list;
  SearchInput input = SearchInput::FromBytes("http://a/ http://b/ http://a/\n");
  const SearchResult result = engine.Run(input, list);
  EXPECT_EQ(result.status, SearchStatus::Done);
  EXPECT_EQ(result.count, 2u);
}

}  // namespace
}  // namespace linkrake
