// The built program itself, run as a child process with real files for its three streams.
#include <fcntl.h>
#include <stdlib.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliOptions.h"
#include "extract/Messages.h"
#include "support/Compress.h"
#include "support/LocalServer.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// One gzip member, as the gzip program writes it.
std::string GzipMember(std::string_view text) { return test::Compress(text, test::Wrapping::Gzip); }

// Counts, on a thread of its own, the NUL bytes that come through the named pipe at path.
std::thread CountNuls(const std::string& path, std::size_t& count) {
  return std::thread([path, &count] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t i = 0; i < n; ++i) count += buffer[i] == '\0';
    }
    ::close(fd);
  });
}

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the arguments and standard input; as the user nobody when asked
// (nothing when that is not possible).
// memoryLimit, when given, bounds the program's address space.
// outTarget, when given, takes standard output in place of a file read back afterwards.
std::optional<ProgramRun> RunProgram(const TempDir& dir, const std::vector<std::string>& args,
                                     const std::string& input, bool asNobody = false,
                                     rlim_t memoryLimit = 0, const std::string& outTarget = {},
                                     bool terminalInput = false) {
  const std::string in = dir.Write("stdin", input);
  const std::string out = outTarget.empty() ? dir.File("stdout") : outTarget;
  const std::string err = dir.File("stderr");
  std::vector<std::string> words = {LINKRAKE_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (inFd < 0 || outFd < 0 || errFd < 0) ::_exit(120);
    ::dup2(inFd, 0);
    if (terminalInput) {
      const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) ::_exit(124);
      const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
      if (terminal < 0) ::_exit(124);
      ::dup2(terminal, 0);
    }
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    const gid_t nobody = 65534;
    if (asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
      ::_exit(121);
    }
    const rlimit bound{memoryLimit, memoryLimit};
    if (memoryLimit != 0 && ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(123);
    ::execv(argv[0], argv.data());
    ::_exit(122);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return ProgramRun{};
  if (asNobody && WEXITSTATUS(status) == 121) return std::nullopt;
  return ProgramRun{WEXITSTATUS(status), outTarget.empty() ? ReadFileBytes(out) : "",
                    ReadFileBytes(err)};
}

TEST(CliProgram, RunsAsACommand) {
  TempDir dir;
  const std::string page =
      dir.Write("page.html", "<a href=\"a.html\">a</a>\r\nhttp://b/ http://b/\r\n");
  const std::string odd = dir.Write("odd.html", "<a href=\"it's here.html\">x</a>\nhttp://n/\n");
  const std::string other = dir.Write("other.txt", "http://b/ http://a/ http://c/\n");
  const std::string secret = dir.Write("secret.html", "http://secret/\n");
  ::chmod(secret.c_str(), 0);
  ::chmod(dir.Path().c_str(), 0755);
  // A tree for -r: files in the order of their names folder by folder (b/ before b.txt), a
  // link to a file, and a link back to the top.
  const std::string tree = dir.File("tree");
  std::filesystem::create_directories(tree + "/b");
  dir.Write("tree/a.html", "http://a/\n");
  dir.Write("tree/b/c.txt", "http://c/ http://a/\n");
  dir.Write("tree/b.txt", "http://b/\n");
  std::filesystem::create_symlink("a.html", tree + "/linked.html");
  std::filesystem::create_symlink("..", tree + "/b/up");
  // A folder nobody but root may read, in a tree of its own.
  const std::string locked = dir.File("locked");
  const std::string closed = locked + "/closed";
  std::filesystem::create_directories(closed);
  dir.Write("locked/open.txt", "http://open/\n");
  ::chmod(locked.c_str(), 0755);
  ::chmod(closed.c_str(), 0);
  // gzip: two members, one whose check sum is wrong, one cut short, and plain text.
  const std::string members =
      dir.Write("two.gz", GzipMember("http://m1/\n") + GzipMember("<a href=\"m2\">\n"));
  std::string badSum = GzipMember("http://bad/\n");
  badSum[badSum.size() - 8] ^= 1;
  const std::string corrupt = dir.Write("bad.gz", badSum);
  const std::string full = GzipMember("http://cut/\n");
  const std::string cut = dir.Write("cut.gz", full.substr(0, full.size() - 3));
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
    bool asNobody = false;       // run as an ordinary user, whom permission bits bind
    std::string outTarget = {};  // what standard output goes to, when not a file
    bool terminalInput = false;  // standard input a terminal
  } cases[] = {
      {"a file", {page}, "", 0, "http://b/\nhttp://www.morvane.example/a.html\n", ""},
      {"standard input", {"--kind", "http", "-"}, "x http://c/\n", 0, "http://c/\n", ""},
      {"a missing file",
       {dir.File("missing")},
       "",
       1,
       "",
       "linkrake-cli: " + dir.File("missing") + ": No such file or directory\n"},
      {"a folder",
       {dir.Path().string()},
       "",
       1,
       "",
       "linkrake-cli: " + dir.Path().string() + ": Is a directory\n"},
      {"an unreadable file",
       {secret},
       "",
       1,
       "",
       "linkrake-cli: " + secret + ": Permission denied\n",
       true},
      {"--help to a full disk",
       {"--help"},
       "",
       1,
       "",
       "linkrake-cli: standard output: No space left on device\n",
       false,
       "/dev/full"},
      {"--version to a full disk",
       {"--version"},
       "",
       1,
       "",
       "linkrake-cli: standard output: No space left on device\n",
       false,
       "/dev/full"},
      {"a list to a full disk",
       {page},
       "",
       1,
       "",
       "linkrake-cli: standard output: No space left on device\n",
       false,
       "/dev/full"},
      {"no file: standard input", {"--kind", "http"}, "x http://c/\n", 0, "http://c/\n", ""},
      {"no file and a terminal on standard input",
       {},
       "",
       2,
       "",
       "linkrake-cli: no FILE given, and standard input is a terminal\nusage: ",
       false,
       {},
       true},
      {"several files in one list",
       {"--kind", "http", page, "-", other},
       "http://c/ http://d/\n",
       0,
       "http://a/\nhttp://b/\nhttp://c/\nhttp://d/\n",
       ""},
      {"several files, duplicates kept",
       {"--kind", "http", "--keep-duplicates", page, other},
       "",
       0,
       "http://a/\nhttp://b/\nhttp://b/\nhttp://b/\nhttp://c/\n",
       ""},
      {"a missing file among others: each reported, nothing listed",
       {page, dir.File("missing"), other, dir.Path().string()},
       "",
       1,
       "",
       "linkrake-cli: " + dir.File("missing") + ": No such file or directory\nlinkrake-cli: " +
           dir.Path().string() + ": Is a directory\n"},
      {"--version", {"--version"}, "", 0, kCliVersion, ""},
      {"-o - is standard output", {"--kind", "http", "-o", "-", page}, "", 0, "http://b/\n", ""},
      {"-0 ends links with NUL, blanks and quotes kept whole",
       {"-0", odd},
       "",
       0,
       std::string("http://n/\0http://www.morvane.example/it's here.html\0", 52),
       ""},
      {"--null is for text only",
       {"--null", "--format", "html", odd},
       "",
       2,
       "",
       "linkrake-cli: --null works with --format text only\n"},
      {"--unsorted: input order, duplicates removed across files",
       {"--unsorted", "--kind", "http", page, other},
       "",
       0,
       "http://b/\nhttp://a/\nhttp://c/\n",
       ""},
      {"--unsorted with duplicates and NUL ends",
       {"--unsorted", "-0", "--keep-duplicates", "--kind", "http", page, other},
       "",
       0,
       std::string("http://b/\0http://b/\0http://b/\0http://a/\0http://c/\0", 50),
       ""},
      {"--unsorted and a missing file: what came before stays, exit 1",
       {"--unsorted", "--kind", "http", page, dir.File("missing"), other},
       "",
       1,
       "http://b/\nhttp://a/\nhttp://c/\n",
       "linkrake-cli: " + dir.File("missing") + ": No such file or directory\n"},
      {"--unsorted to standard output only",
       {"--unsorted", "-o", dir.File("x"), page},
       "",
       2,
       "",
       "linkrake-cli: --unsorted writes to standard output only\n"},
      {"--unsorted to a full disk",
       {"--unsorted", page},
       "",
       1,
       "",
       "linkrake-cli: standard output: No space left on device\n",
       false,
       "/dev/full"},
      {"no bar when standard error is no terminal",
       {page},
       "",
       0,
       "http://b/\nhttp://www.morvane.example/a.html\n",
       ""},
      {"--progress forces the bar",
       {"--progress", "--kind", "http", page},
       "",
       0,
       "http://b/\n",
       "\r["},
      {"-r: the files below in the order of names, links passed over",
       {"-r", "--unsorted", "--keep-duplicates", tree},
       "",
       0,
       "http://a/\nhttp://c/\nhttp://a/\nhttp://b/\n",
       ""},
      {"-r: one sorted list", {"-r", tree}, "", 0, "http://a/\nhttp://b/\nhttp://c/\n", ""},
      {"-rL follows links, not back into the tree",
       {"-rL", "--unsorted", "--keep-duplicates", tree},
       "",
       0,
       "http://a/\nhttp://c/\nhttp://a/\nhttp://b/\nhttp://a/\n",
       "linkrake-cli: " + tree + "/b/up: a symbolic link to a folder it lies in, not followed\n"},
      {"a folder without -r", {tree}, "", 1, "", "linkrake-cli: " + tree + ": Is a directory\n"},
      {"-r: a folder that cannot be read inside: nothing listed",
       {"-r", locked},
       "",
       1,
       "",
       "linkrake-cli: " + locked + "/closed: Permission denied\n",
       true},
      {"-z: two gzip members are one input",
       {"-z", members},
       "",
       0,
       "http://m1/\nhttp://www.morvane.example/m2\n",
       ""},
      {"-z: standard input",
       {"-z", "--kind", "http"},
       GzipMember("http://in/\n") + GzipMember("") + GzipMember("http://in2/\n"),
       0,
       "http://in/\nhttp://in2/\n",
       ""},
      {"-z: a wrong check sum, data cut short and plain text: each named, nothing listed",
       {"-z", members, corrupt, cut, page},
       "",
       1,
       "",
       "linkrake-cli: " + corrupt + ": corrupt gzip data (incorrect data check)\nlinkrake-cli: " +
           cut + ": unexpected end of gzip data, the input is cut short\nlinkrake-cli: " + page +
           ": not in gzip format\n"},
      {"-z: an empty input", {"-z", "-"}, "", 1, "", "linkrake-cli: standard input: not in gzip"},
      {"a read failing midway names the system's reason",
       {"/proc/self/mem"},
       "",
       1,
       "",
       "linkrake-cli: /proc/self/mem: Input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run = RunProgram(dir, c.args, c.input, c.asNobody, 0, c.outTarget, c.terminalInput);
    if (!run && c.asNobody) continue;  // cannot run as another user here
    ASSERT_TRUE(run);
    EXPECT_EQ(run->status, c.status);
    EXPECT_EQ(run->out, c.out);
    EXPECT_EQ(run->err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(run->err, "");
    }
  }
  ::chmod(closed.c_str(), 0755);  // so that the folder can be removed
}

// libcurl and its many libraries load only for a download: the loader's own log says which
// libraries a run brings in.
TEST(CliProgram, LoadsLibcurlOnlyToDownload) {
  test::ClearProxyEnvironment();
  test::LocalServer server;
  server.Routes().Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("see http://found.example/\n", "text/html");
  });
  server.Start();
  TempDir dir;
  const std::string page = dir.Write("page.html", "http://b/\n");
  ::setenv("LD_DEBUG", "libs", 1);
  const auto local = RunProgram(dir, {page}, "");
  const auto downloaded = RunProgram(dir, {"--url", server.Url("/page.html")}, "");
  ::unsetenv("LD_DEBUG");
  ASSERT_TRUE(local && downloaded);
  EXPECT_EQ(local->status, 0);
  EXPECT_EQ(local->out, "http://b/\n");
  EXPECT_EQ(local->err.find("libcurl"), std::string::npos);
  EXPECT_EQ(downloaded->status, 0);
  EXPECT_EQ(downloaded->out, "http://found.example/\n");
  EXPECT_NE(downloaded->err.find("libcurl"), std::string::npos);
}

using testing::kSanitized;

// Lines of "http://" over and over, each link running to its line's end: kept with their
// duplicates they need gigabytes. Under a memory limit the tool says so and exits 1; nothing
// is listed and it does not abort.
TEST(CliProgram, RunningOutOfMemoryIsAMessageNotACrash) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  TempDir dir;
  std::string line;
  for (int i = 0; i < 1428; ++i) line += "http://";
  std::string page;
  for (int i = 0; i < 400; ++i) page += line + "\n";
  const std::string path = dir.Write("hostile.txt", page);
  const auto run = RunProgram(dir, {"--keep-duplicates", path}, "", false, rlim_t{512} << 20);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 1);
  EXPECT_EQ(run->out, "");
  EXPECT_NE(run->err.find(path + ": Not enough memory to finish the search."), std::string::npos)
      << run->err.substr(run->err.size() > 300 ? run->err.size() - 300 : 0);
}

// Streaming with duplicates kept holds nothing: more links than the memory limit could hold
// pass through a named pipe (which cannot be mapped) and all come out.
TEST(CliProgram, StreamingKeepsMemoryConstant) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  TempDir dir;
  const std::string fifo = dir.File("links.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  constexpr int kBlocks = 384;  // of 1 MiB each: more than the 256 MiB the program may use
  std::size_t links = 0;
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string block;
    for (int b = 0; b < kBlocks; ++b) {
      block.clear();
      while (block.size() < (std::size_t{1} << 20)) {
        block += "http://h/" + std::to_string(links++) + "\n";
      }
      for (std::size_t done = 0; done < block.size();) {
        const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
        if (n <= 0) {
          ::close(fd);
          return;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    ::close(fd);
  });
  // The links come back through a pipe too, counted as they come.
  const std::string out = dir.File("links.out");
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  std::size_t written = 0;
  std::thread reader = CountNuls(out, written);
  const auto run = RunProgram(dir, {"--unsorted", "--keep-duplicates", "-0", fifo}, "", false,
                              rlim_t{256} << 20, out);
  writer.join();
  reader.join();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->err, "");
  EXPECT_EQ(written, links);
}

// gzip input streams through: half a gigabyte of text, as many members, under a quarter of a
// gigabyte of memory.
TEST(CliProgram, DecompressingKeepsMemoryConstant) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  TempDir dir;
  std::string text;
  while (text.size() < (std::size_t{1} << 20)) text += "see http://h/ and <a href=\"x\">\n";
  const std::string member = GzipMember(text);
  std::string archive;
  for (int i = 0; i < 512; ++i) archive += member;
  archive += GzipMember("http://end/\n");
  const std::string path = dir.Write("crawl.gz", archive);
  const auto run = RunProgram(dir, {"-z", path}, "", false, rlim_t{256} << 20);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->out, "http://end/\nhttp://h/\nhttp://www.morvane.example/x\n");
  EXPECT_EQ(run->err, "");
}

// The map step of a link graph over a web archive: pairs with duplicates kept go out as the
// pages come, so memory stays flat however many there are. The pairs here (long addresses)
// are more than the memory limit could hold; pages are gzip-coded, and two are larger than
// what is held in memory at once (one as stored, one coded).
TEST(CliProgram, WarcPairsStreamInConstantMemory) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit";
  TempDir dir;
  std::string page;
  std::size_t pageLinks = 0;
  for (; page.size() < (std::size_t{1} << 20); ++pageLinks) {
    page += "http://h/" + std::to_string(pageLinks) + " " + std::string(90, 'x') + "\n";
  }
  auto record = [](const std::string& uri, const std::string& headers, const std::string& body) {
    const std::string block =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + headers + "\r\n" + body;
    return GzipMember("WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: <" + uri +
                      ">\r\nContent-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block +
                      "\r\n\r\n");
  };
  const std::string coded = GzipMember(page);
  const std::string longPath(200, 'p');
  constexpr int kPages = 128;
  std::string archive;
  for (int i = 0; i < kPages; ++i) {
    archive +=
        record("http://site/" + longPath + std::to_string(i), "Content-Encoding: gzip\r\n", coded);
  }
  std::string large;
  while (large.size() < (std::size_t{24} << 20)) large += "http://large/ " + longPath + "\n";
  archive += record("http://site/large", "", large);
  archive += record("http://site/large-coded", "Content-Encoding: gzip\r\n", GzipMember(large));
  const std::string path = dir.Write("crawl.warc.gz", archive);

  const std::string out = dir.File("pairs.out");
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  std::size_t pairs = 0;
  std::thread reader = CountNuls(out, pairs);
  const auto run =
      RunProgram(dir, {"--warc", "--pairs", "--unsorted", "--keep-duplicates", "-0", path}, "",
                 false, rlim_t{256} << 20, out);
  reader.join();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->err, "");
  const std::size_t largeLinks = large.size() / ("http://large/ " + longPath + "\n").size();
  EXPECT_EQ(pairs, kPages * pageLinks + 2 * largeLinks);

  // Sorted, the same pairs do not fit: a message, not a crash.
  const auto sorted = RunProgram(dir, {"--warc", "--pairs", "--keep-duplicates", path}, "", false,
                                 rlim_t{256} << 20);
  ASSERT_TRUE(sorted);
  EXPECT_EQ(sorted->status, 1);
  EXPECT_EQ(sorted->out, "");
  EXPECT_EQ(sorted->err, "linkrake-cli: " + path + ": " + std::string(kOutOfMemoryMessage) + "\n");
}

// The bounds on a download in the program itself: one that trickles fails after the slow span
// (30 seconds), one that goes on and on after --max-time. Both run at once.
TEST(CliProgram, ASlowOrEndlessDownloadFails) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  test::ClearProxyEnvironment();
  test::LocalServer server;
  const auto stream = [](std::string piece, std::chrono::milliseconds every) {
    return [piece, every](const httplib::Request&, httplib::Response& response) {
      test::StreamSlowly(response, piece, every, 50s);
    };
  };
  server.Routes().Get("/trickle", stream("http://t/ ", 200ms));
  server.Routes().Get("/endless", stream(std::string(4096, 'y'), 20ms));
  server.Start();
  const struct {
    std::vector<std::string> args;
    std::string reason;
    std::chrono::seconds atLeast;
    std::chrono::seconds below;
  } cases[] = {
      {{"--url", server.Url("/trickle")},
       "(The download was slower than 1024 bytes a second over 30 s.)\n",
       29s,
       50s},
      {{"--url", server.Url("/endless"), "--max-time", "2"},
       "(The download took longer than 2 s.)\n",
       1s,
       10s},
  };
  std::vector<std::thread> runs;
  for (const auto& c : cases) {
    runs.emplace_back([&c] {
      TempDir dir;
      const auto started = Clock::now();
      const auto run = RunProgram(dir, c.args, "");
      const auto took = Clock::now() - started;
      ASSERT_TRUE(run);
      EXPECT_EQ(run->status, 3) << c.args[1];
      EXPECT_EQ(run->out, "");
      EXPECT_EQ(run->err, "linkrake-cli: " + c.args[1] + ": Unable to read data " + c.reason);
      EXPECT_GE(took, c.atLeast) << c.args[1];
      EXPECT_LT(took, c.below) << c.args[1];
    });
  }
  for (std::thread& run : runs) run.join();
}

TEST(CliProgram, WritesTheOutputFileAlsoInAReadOnlyFolder) {
  TempDir dir;
  const std::string page = dir.Write("page.html", "http://b/\n");
  auto written = RunProgram(dir, {"--format", "getright", "-o", dir.File("list"), page}, "");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("list")), "URL: http://b/\r\n");

  // A file the user may write in a folder where no new file can be made is written in place; a
  // new file there cannot be made. Permission bits bind nobody as root: the program runs as an
  // ordinary user.
  const std::string box = dir.File("box");
  ::mkdir(box.c_str(), 0755);
  const std::string old = dir.Write("box/links.txt", "old\r\n");
  ::chmod(dir.Path().c_str(), 0777);
  ::chmod(old.c_str(), 0666);
  ::chmod(box.c_str(), 0555);
  const auto inPlace = RunProgram(dir, {"-o", old, page}, "", true);
  if (!inPlace) GTEST_SKIP() << "cannot run the program as another user";
  EXPECT_EQ(inPlace->status, 0) << inPlace->err;
  EXPECT_EQ(inPlace->err, "");
  EXPECT_EQ(ReadFileBytes(old), "http://b/\r\n");
  const std::string fresh = box + "/new.txt";
  const auto refused = RunProgram(dir, {"-o", fresh, page}, "", true);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 1);
  EXPECT_EQ(refused->err, "linkrake-cli: " + fresh + ": Permission denied\n");
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(box)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace linkrake
