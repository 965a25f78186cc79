// Inputs that are not plain, still files: a named pipe, a file cut short or written to while
// it is searched, and a search that runs out of memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RecordingEvents.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using namespace testing;  // the engine's test kit: EngineRun, RunEngine, TempDir, WithBase
using Strings = std::vector<std::string>;

TEST(SearchInput, ANamedPipeIsOpenedOnceAndReadToItsEnd) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::ofstream(fifo, std::ios::binary) << "see http://a/ and\r\n<a href=\"b.html\">\n";
  });
  SearchInput input = SearchInput::Open(fifo);
  ASSERT_TRUE(input.IsOpen());
  EXPECT_FALSE(input.InMemory());
  EXPECT_EQ(input.Length(), 0u);
  EngineRun run;
  RunEngine(run, input, WithBase({}));
  writer.join();
  EXPECT_EQ(run.result.status, SearchStatus::Done);
  EXPECT_EQ(run.items, (Strings{"http://a/", "http://site/b.html"}));
}

// Many lines with a link each, so that the bar moves while the file is read.
std::string WriteLinkFile(const TempDir& dir, std::size_t lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines; ++i) {
    bytes += "line " + std::to_string(i) + " http://host/" + std::to_string(i) +
             std::string(60, '.') + "\n";
  }
  return dir.Write("big.txt", bytes);
}

// The file is cut short (the mapped pages past its new end raise SIGBUS) or written to while
// the bar moves: the search ends as changed, with no list, and the process lives on.
TEST(SearchInput, AFileChangedWhileItIsSearchedEndsWithoutAList) {
  const struct {
    const char* name;
    bool truncate;
    unsigned threads;
  } cases[] = {{"cut, one thread", true, 1},
               {"cut, two threads", true, 2},
               {"written to, two threads", false, 2}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = WriteLinkFile(dir, 100000);
    SearchInput input = SearchInput::Open(path);
    ASSERT_TRUE(input.InMemory()) << c.name;
    EngineRun run;
    bool changed = false;
    run.events.onPos = [&](int pos) {
      if (pos == 0 || changed) return;
      changed = true;
      if (c.truncate) {
        ASSERT_EQ(::truncate(path.c_str(), 100), 0);
      } else {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "X", 1, 0), 1);
        ::close(fd);
      }
    };
    RunEngine(run, input, WithBase({}), {.threads = c.threads, .chunkSize = 64 << 10});
    EXPECT_TRUE(changed) << c.name;
    EXPECT_EQ(run.result.status, SearchStatus::InputChanged) << c.name;
    EXPECT_TRUE(run.items.empty()) << c.name;
  }
}

// The links are the list's own: the file may go once the search is over.
TEST(SearchInput, TheListOutlivesTheFile) {
  TempDir dir;
  const std::string path = dir.Write("p.txt", "http://kept/\n");
  LinkList list;
  {
    SearchInput input = SearchInput::Open(path);
    RecordingEvents events;
    CSearchEngine engine(WithBase({}), events);
    ASSERT_EQ(engine.Run(input, list).status, SearchStatus::Done);
  }
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  EXPECT_EQ(ItemsOf(list), Strings{"http://kept/"});
}

using testing::kSanitized;

// Runs the check in a child process whose address space may grow by `extra` bytes; true when
// the child ran to its end (no abort, no signal) and the check held.
bool HoldsUnderMemoryLimit(const std::function<bool()>& check, rlim_t extra) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + extra;
    const rlimit bound{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(3);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lines of "http://" over and over: every link runs to its line's end, about 6.5 MB of link
// text a line when duplicates are kept. Under a memory limit the search ends as out of
// memory, with an empty list, in a child process that must not abort.
TEST(SearchInput, RunningOutOfMemoryEndsTheSearchNotTheProcess) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  std::string page;
  for (int i = 0; i < 400; ++i) page += line + "\n";

  for (const unsigned threads : {1u, 2u}) {
    EXPECT_TRUE(HoldsUnderMemoryLimit(
        [&] {
          SearchOptions options;
          options.removeDuplicates = false;
          SearchInput input = SearchInput::FromBytes(page);
          RecordingEvents events;
          LinkList list;
          CSearchEngine engine(WithBase(options), events,
                               {.threads = threads, .chunkSize = 64 << 10});
          const SearchResult result = engine.Run(input, list);
          return result.status == SearchStatus::OutOfMemory && list.GetItemCount() == 0;
        },
        rlim_t{256} << 20))
        << threads << " threads";
  }
}

// Handed on as they are found and with their duplicates, links take no memory at all: 100 MB
// of them (250 MB if they were kept) go through under a limit of 64 MB.
TEST(SearchInput, HandingLinksOnKeepsNothing) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  class Repeating : public IByteSource {
   public:
    std::size_t Read(char* into, std::size_t size) override {
      static constexpr std::string_view kLine = "http://a/ http://b/\n";
      std::size_t n = 0;
      while (n < size && left_ > 0) {
        into[n++] = kLine[at_];
        at_ = (at_ + 1) % kLine.size();
        --left_;
      }
      return n;
    }
    bool Failed() const override { return false; }

   private:
    std::size_t at_ = 0;
    std::size_t left_ = 100'000'000;
  };
  EXPECT_TRUE(HoldsUnderMemoryLimit(
      [] {
        Repeating source;
        SearchInput input = SearchInput::FromSource(source, 0);
        SearchOptions options;
        options.removeDuplicates = false;
        options.watchProgress = false;
        std::size_t handed = 0;
        options.onLink = [&](std::string_view link) { handed += link.size() == 9; };
        RecordingEvents events;
        LinkList list;
        CSearchEngine engine(WithBase(options), events);
        const SearchResult result = engine.Run(input, list);
        return result.status == SearchStatus::Done && handed == 10'000'000 &&
               result.count == handed;
      },
      rlim_t{64} << 20));
}

// The same page with duplicates dropped as they are found needs little: each line is the same.
TEST(SearchInput, DroppingDuplicatesAsFoundKeepsOnlyWhatIsKept) {
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  std::string page;
  for (int i = 0; i < 100; ++i) page += line + "\n";
  SearchInput input = SearchInput::FromBytes(page);
  EngineRun run;
  RunEngine(run, input, WithBase({}), {.chunkSize = 64 << 10});
  EXPECT_EQ(run.result.status, SearchStatus::Done);
  EXPECT_EQ(run.result.found, 100u * 1000u);
  EXPECT_EQ(run.result.count, 1000u);
  EXPECT_EQ(run.events.caps, 100);
}

}  // namespace
}  // namespace linkrake
