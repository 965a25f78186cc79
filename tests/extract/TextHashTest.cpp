#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "extract/LinkList.h"
#include "extract/TextHash.h"
#include "support/CollidingLinks.h"

extern char** environ;

namespace linkrake {
namespace {

using testing::FloodLinks;
using testing::UnkeyedHash;

// Started again by KeyDiffersBetweenProcesses with LINKRAKE_PRINT_HASH set, this program prints
// the hash of a fixed text under its own key and ends before any test runs.
[[maybe_unused]] const bool printedForParent = [] {
  if (!std::getenv("LINKRAKE_PRINT_HASH")) return false;
  std::printf("hash=%016llx\n", static_cast<unsigned long long>(HashText("http://same/")));
  std::fflush(stdout);
  std::_Exit(0);
}();

// The reference results of SipHash-2-4 (key 00 01 .. 0f): the same code with one round a word
// and three to finish is the lookup's hash.
TEST(TextHash, IsSipHash) {
  const HashKey key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  std::string message;
  for (char c = 0; c < 15; ++c) message += c;
  EXPECT_EQ(HashTextWithKey("", key, 2, 4), 0x726FDB47DD0E0E31ull);
  EXPECT_EQ(HashTextWithKey(message, key, 2, 4), 0xA129CA6149BE45E5ull);
  EXPECT_EQ(HashTextWithKey(message.substr(0, 8), key, 2, 4), 0x93F5F5799A932462ull);
}

// Links built to share one hash under the old, unkeyed function: under the keyed hash they
// spread over a table as well as ordinary links of the same shape, whatever their length.
TEST(TextHash, CraftedLinksNoLongerShareSlots) {
  for (const std::size_t size : {48u, 320u, 1200u}) {
    SCOPED_TRACE(size);
    const std::vector<std::string> crafted = FloodLinks(20000, size, true);
    ASSERT_EQ(std::set<std::string>(crafted.begin(), crafted.end()).size(), crafted.size());
    // The page is the attack it stands for: every link with one old hash.
    for (const std::string& link : crafted) ASSERT_EQ(UnkeyedHash(link), UnkeyedHash(crafted[0]));

    for (const bool collide : {true, false}) {
      const std::vector<std::string> links = collide ? crafted : FloodLinks(20000, size, false);
      std::set<std::uint64_t> hashes;
      std::vector<int> load(1 << 16,
                            0);  // home slots of a table of 65,536, as the lookup takes them
      for (const std::string& link : links) {
        const std::uint64_t hash = HashText(link);
        hashes.insert(hash);
        ++load[hash >> 48];
      }
      EXPECT_EQ(hashes.size(), links.size());
      // About 0.3 links a slot: at random the fullest slot holds a handful.
      EXPECT_LE(*std::max_element(load.begin(), load.end()), 12) << "collide " << collide;
    }
  }
}

// The lookup over crafted links still keeps each once and drops every repeat.
TEST(TextHash, LookupKeepsCraftedLinksApart) {
  const std::vector<std::string> crafted = FloodLinks(5000, 320, true);
  LinkList list;
  list.SetUnique(true);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& link : crafted) list.InsertItem(link);
  }
  ASSERT_EQ(list.GetItemCount(), crafted.size());
  std::vector<std::string> sorted = crafted;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(list.GetItemText(i), sorted[i]);
}

// Each process draws its own key: what a page could be built against in one run is no use in
// the next.
TEST(TextHash, KeyDiffersBetweenProcesses) {
  auto childHash = []() -> std::string {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    std::vector<std::string> env = {"LINKRAKE_PRINT_HASH=1"};
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(out[0]);
    if (spawned != 0) return {};
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::size_t at = text.find("hash=");
    return at == std::string::npos ? std::string() : text.substr(at, 21);
  };
  const std::string first = childHash();
  const std::string second = childHash();
  ASSERT_EQ(first.size(), 21u) << first;
  ASSERT_EQ(second.size(), 21u) << second;
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace linkrake
