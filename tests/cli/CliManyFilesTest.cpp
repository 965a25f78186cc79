// Many files in one run: folders walked with -r and files named together are searched several
// at once, yet list, order and messages are those of the files searched one by one.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CliRun.h"
#include "cli/ManyFiles.h"
#include "support/Compress.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::CliResult;
using testing::LinesOf;
using testing::ReadFileBytes;
using testing::RunCliWith;
using testing::TempDir;
using namespace std::string_literals;

std::string Joined(const std::vector<std::string>& links) {
  std::string text;
  for (const std::string& link : links) text += link + "\n";
  return text;
}

// The output a run over the files would give, from each file searched alone: its links in the
// order found, then joined as the options say.
struct Expected {
  std::string out;
  std::string err;
  int status = 0;
};
Expected FromFilesAlone(const std::vector<std::string>& files,
                        const std::vector<std::string>& options, bool unsorted, bool keep) {
  std::vector<std::string> all;
  Expected expected;
  for (const std::string& file : files) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--unsorted", "--keep-duplicates", file});
    const CliResult alone = RunCliWith(args);
    for (const std::string& link : LinesOf(alone.out)) all.push_back(link);
    expected.err += alone.err;
    expected.status = std::max(expected.status, alone.status);
  }
  // A file that cannot be read to its end: a sorted list would pass for all of it.
  if (expected.status != 0 && !unsorted) all.clear();
  if (!keep) {
    std::set<std::string> seen;
    std::vector<std::string> first;
    for (const std::string& link : all) {
      if (seen.insert(link).second) first.push_back(link);
    }
    all = std::move(first);
  }
  if (!unsorted) std::sort(all.begin(), all.end());
  expected.out = Joined(all);
  return expected;
}

// Runs the tool as the user nobody, whom permission bits bind, in a child process of its
// own; nothing when that is not possible here.
std::optional<CliResult> RunAsNobody(const TempDir& dir, const std::vector<std::string>& args) {
  if (::geteuid() != 0) return std::nullopt;
  // Made here, for the child to write: nobody may not make files in the folder.
  const std::string out = dir.Write("nobody.out", "");
  const std::string err = dir.Write("nobody.err", "");
  ::chmod(out.c_str(), 0666);
  ::chmod(err.c_str(), 0666);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
      ::_exit(121);
    }
    const CliResult run = RunCliWith(args);
    std::ofstream(out, std::ios::binary) << run.out;
    std::ofstream(err, std::ios::binary) << run.err;
    ::_exit(run.status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 121) return std::nullopt;
  return CliResult{WEXITSTATUS(status), ReadFileBytes(out), ReadFileBytes(err)};
}

// A page of about `size` bytes, a link every line, a 0x1A (the end of the input) at `end`.
std::string LargePage(std::size_t size, std::size_t end, const std::string& tag) {
  std::string page;
  for (std::size_t i = 0; page.size() < size; ++i) {
    page += "<a href=\"" + tag + std::to_string(i % 5000) + ".html\"> http://" + tag + "/" +
            std::to_string(i) + " x\r\n";
  }
  page[end] = '\x1A';
  return page;
}

TEST(CliManyFiles, AWalkListsWhatTheFilesNamedOneByOneList) {
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string site = dir.File("site");
  fs::create_directories(site + "/sub/deeper");
  dir.Write("site/index.html",
            "<a href=\"a.html\">a</a> <a href=\"/b.html\">\r\nhttp://x/ http://x/ 'http://q/'\n");
  dir.Write("site/sub/page.html",
            "http://p/1 <a href=\"sub.html\">\nhttp://n/\0http://hidden/\n"
            "http://p/2\x1Ahttp://after/\n"s);
  dir.Write("site/sub/deeper/x.txt", "ftp://f/x ftp://f/x http://x/\n");
  dir.Write("site/empty.txt", "");
  std::string capped;
  for (int i = 0; i < 1200; ++i) capped += "http://c" + std::to_string(i % 7) + " ";
  dir.Write("site/capped.txt", capped + "\nhttp://after-cap/\n");
  // Larger than a file read whole: cut into pieces on every core, its end a 0x1A.
  dir.Write("site/big.html", LargePage(std::size_t{3} << 20, std::size_t{2} << 20, "big"));
  fs::create_symlink("index.html", site + "/link.html");
  fs::create_symlink("sub", site + "/linkdir");
  const std::string other = dir.File("other");
  fs::create_directories(other + "/z");
  dir.Write("other/z/1.html", "http://x/ <a href=\"z1\">\n");
  dir.Write("other/2.html", "http://two/\n");
  const std::string named = dir.Write("named.txt", "http://named/ http://x/\n");

  const struct {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> files;  // what the walk is to find, in its order
  } cases[] = {
      {"-r: links passed over",
       {"-r", site},
       {site + "/big.html", site + "/capped.txt", site + "/empty.txt", site + "/index.html",
        site + "/sub/deeper/x.txt", site + "/sub/page.html"}},
      {"-rL: a folder reached through a link is not walked again",
       {"-rL", site},
       {site + "/big.html", site + "/capped.txt", site + "/empty.txt", site + "/index.html",
        site + "/link.html", site + "/linkdir/deeper/x.txt", site + "/linkdir/page.html"}},
      {"several trees and a file between them",
       {"-r", other, named, site + "/sub"},
       {other + "/2.html", other + "/z/1.html", named, site + "/sub/deeper/x.txt",
        site + "/sub/page.html"}},
      {"files named together",
       {site + "/index.html", named, site + "/big.html", site + "/index.html"},
       {site + "/index.html", named, site + "/big.html", site + "/index.html"}},
  };
  const std::vector<std::vector<std::string>> optionSets = {
      {}, {"--kind", "ahref"}, {"--exclude", "x*/"}, {"--base", "ftp://b"}};
  for (const auto& c : cases) {
    for (const auto& options : optionSets) {
      for (const bool unsorted : {false, true}) {
        for (const bool keep : {false, true}) {
          std::vector<std::string> args = options;
          if (unsorted) args.push_back("--unsorted");
          if (keep) args.push_back("--keep-duplicates");
          args.insert(args.end(), c.args.begin(), c.args.end());
          SCOPED_TRACE(std::string(c.label) + (unsorted ? " --unsorted" : "") +
                       (keep ? " --keep-duplicates" : "") +
                       (options.empty() ? "" : " " + options.front()));
          const Expected expected = FromFilesAlone(c.files, options, unsorted, keep);
          const CliResult run = RunCliWith(args);
          EXPECT_EQ(run.status, expected.status);
          EXPECT_EQ(run.out, expected.out);
          EXPECT_EQ(run.err, expected.err);
        }
      }
    }
  }
}

// Random pages (line breaks of every kind, NUL, 0x1A, capped lines, lines over 9,999 bytes,
// some pages larger than a file read whole) in a tree: -r lists what they list one by one.
TEST(CliManyFiles, RandomPagesInATreeMatchTheirOwnSearches) {
  std::mt19937 random(2012);
  std::string capped;
  for (int i = 0; i < 1100; ++i) capped += "http://c" + std::to_string(i % 3) + " ";
  const std::vector<std::string> fragments = {"<a href=\"",
                                              "http://",
                                              "ftp://",
                                              "\"",
                                              " ",
                                              "'",
                                              "/",
                                              "a",
                                              "b.html",
                                              "\r\n",
                                              "\n",
                                              "\r",
                                              std::string(1, '\0'),
                                              "\x1A",
                                              "http://h/p",
                                              std::string(12000, 'z'),
                                              capped};
  TempDir dir;
  const std::string tree = dir.File("tree");
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    // Names that sort as their numbers do, folders every few files.
    const std::string folder = tree + "/f" + std::to_string(i / 8);
    std::filesystem::create_directories(folder);
    const std::size_t size = i % 13 == 0 ? (std::size_t{3} << 20) / 2 : random() % 30000;
    std::string page;
    while (page.size() < size) {
      std::size_t pick = random() % fragments.size();
      if (pick >= 13 && random() % 6 != 0) pick = random() % 12;
      page += fragments[pick];
    }
    const std::string name = folder + "/p" + std::to_string(10 + i);
    std::ofstream(name, std::ios::binary)
        .write(page.data(), static_cast<std::streamsize>(page.size()));
    files.push_back(name);
  }
  // The same pages compressed, one of them large enough to be inflated on a thread of its
  // own, one corrupt at its end: -rz.
  const std::string packed = dir.File("packed");
  std::vector<std::string> packedFiles;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string page = ReadFileBytes(files[i]);
    if (i == 1) {
      // Letters at random hardly compress: over 256 KB even compressed.
      for (int line = 0; line < 8000; ++line) {
        for (int j = 0; j < 79; ++j) page += static_cast<char>('a' + random() % 26);
        page += '\n';
      }
      page += "http://after-letters/\n";
    }
    std::string gzip = test::Compress(page, test::Wrapping::Gzip);
    if (i == 5) gzip[gzip.size() - 8] ^= 1;  // its check sum
    const std::string folder = packed + "/f" + std::to_string(i / 8);
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/p" + std::to_string(10 + i) + ".gz";
    std::ofstream(name, std::ios::binary)
        .write(gzip.data(), static_cast<std::streamsize>(gzip.size()));
    packedFiles.push_back(name);
  }
  ASSERT_GT(std::filesystem::file_size(packedFiles[1]), ManyFileSearch::kLargeCompressed);
  const struct {
    std::vector<std::string> options;
    std::string tree;
    const std::vector<std::string>& files;
  } trees[] = {{{}, tree, files}, {{"-z"}, packed, packedFiles}};
  for (const auto& t : trees) {
    for (const bool unsorted : {false, true}) {
      for (const bool keep : {false, true}) {
        std::vector<std::string> args = t.options;
        if (unsorted) args.push_back("--unsorted");
        if (keep) args.push_back("--keep-duplicates");
        args.insert(args.end(), {"-r", t.tree});
        const Expected expected = FromFilesAlone(t.files, t.options, unsorted, keep);
        const CliResult run = RunCliWith(args);
        SCOPED_TRACE(t.tree + (unsorted ? " --unsorted" : "") + (keep ? " --keep-duplicates" : ""));
        EXPECT_EQ(run.status, expected.status);
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(run.err, expected.err);
      }
    }
  }
  EXPECT_NE(FromFilesAlone(packedFiles, {"-z"}, true, true).err, "");  // the corrupt one
}

TEST(CliManyFiles, UnreadableFilesAreNamedInOrderAndNothingIsListed) {
  TempDir dir;
  const std::string tree = dir.File("tree");
  std::filesystem::create_directories(tree + "/d");
  dir.Write("tree/a.html", "http://a/\n");
  const std::string b = dir.Write("tree/b.html", "http://b/\n");
  dir.Write("tree/c.html", "http://c/ http://a/\n");
  const std::string e = dir.Write("tree/d/e.html", "http://e/\n");
  dir.Write("tree/f.html", "http://f/\n");
  ::chmod(b.c_str(), 0);
  ::chmod(e.c_str(), 0);
  ::chmod(dir.Path().c_str(), 0755);
  const std::string messages =
      "linkrake-cli: " + b + ": Permission denied\nlinkrake-cli: " + e + ": Permission denied\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-r", tree}, ""},
      {{"-r", "--unsorted", tree}, "http://a/\nhttp://c/\nhttp://f/\n"},
      {{"--unsorted", tree + "/f.html", b, tree + "/a.html", e}, "http://f/\nhttp://a/\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunAsNobody(dir, c.args);
    if (!run) GTEST_SKIP() << "cannot run the program as another user here";
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->out, c.out);
    if (c.args.front() == "--unsorted") {
      EXPECT_EQ(run->err, "linkrake-cli: " + b + ": Permission denied\nlinkrake-cli: " + e +
                              ": Permission denied\n");
    } else {
      EXPECT_EQ(run->err, messages);
    }
  }
}

// Removes a tree of any depth, folder by folder relative to its parent.
void RemoveDeep(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd >= 0) {
    const int listingFd = ::dup(fd);
    if (DIR* listing = ::fdopendir(listingFd)) {
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") names.push_back(entryName);
      }
      ::closedir(listing);
      for (const std::string& entryName : names) {
        if (::unlinkat(fd, entryName.c_str(), 0) != 0) RemoveDeep(fd, entryName.c_str());
      }
    }
    ::close(fd);
  }
  ::unlinkat(at, name, AT_REMOVEDIR);
}

TEST(CliManyFiles, ATreeDeeperThanAnyPathIsWalkedWhole) {
  TempDir dir;
  constexpr int kDepth = 2500;  // "d/" a level: 5,000 bytes of path, past PATH_MAX
  int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::string path = dir.File("d");
  std::string deepest;
  for (int level = 0; level < kDepth; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    if (level == kDepth / 2 || level == kDepth - 1) {
      const std::string text = "http://level" + std::to_string(level) + "/\n";
      const int file = ::openat(fd, "page.html", O_WRONLY | O_CREAT, 0644);
      ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ::close(file);
    }
    if (level == kDepth - 1) {
      ASSERT_EQ(::symlinkat("missing", fd, "dangling"), 0);
      deepest = path;
    } else {
      path += "/d";
    }
  }
  ::close(fd);
  ASSERT_GT(deepest.size(), std::size_t{PATH_MAX});
  dir.Write("top.html", "http://top/\n");

  const CliResult run = RunCliWith({"-rL", "--unsorted", dir.Path().string()});
  EXPECT_EQ(run.status, 1);
  // Folder by folder in the order of names: "d" before "page.html", so the deepest first.
  EXPECT_EQ(run.out, "http://level2499/\nhttp://level1250/\nhttp://top/\n");
  EXPECT_EQ(run.err, "linkrake-cli: " + deepest + "/dangling: No such file or directory\n");
  const CliResult sorted = RunCliWith({"-r", dir.Path().string()});
  EXPECT_EQ(sorted.status, 0);
  EXPECT_EQ(sorted.out, "http://level1250/\nhttp://level2499/\nhttp://top/\n");
  EXPECT_EQ(sorted.err, "");
  RemoveDeep(AT_FDCWD, dir.File("d").c_str());
}

TEST(CliManyFiles, FoldersLinkedTwiceAreWalkedOnce) {
  TempDir dir;
  constexpr int kLevels = 24;  // 2^24 paths, each folder once
  std::string expectedInOrder;
  std::vector<std::string> links;
  for (int level = 0; level <= kLevels; ++level) {
    const std::string name = std::string("l").append(std::to_string(level));
    std::filesystem::create_directories(dir.File(name));
    dir.Write(name + "/page.html", "http://" + name + "/\n");
    links.push_back("http://" + name + "/");
    if (level < kLevels) {
      const std::string next = std::string("../l").append(std::to_string(level + 1));
      std::filesystem::create_symlink(next, dir.File(name + "/a"));
      std::filesystem::create_symlink(next, dir.File(name + "/b"));
    }
    // l0/a leads down to the deepest folder first; each page comes as its folder is left.
    expectedInOrder.insert(0, "http://" + name + "/\n");
  }
  std::sort(links.begin(), links.end());
  const CliResult inOrder = RunCliWith({"-rL", "--unsorted", "--keep-duplicates", dir.File("l0")});
  EXPECT_EQ(inOrder.status, 0);
  EXPECT_EQ(inOrder.out, expectedInOrder);
  EXPECT_EQ(inOrder.err, "");
  const CliResult sorted = RunCliWith({"-rL", "--keep-duplicates", dir.File("l0")});
  EXPECT_EQ(sorted.out, Joined(links));
}

}  // namespace
}  // namespace linkrake
