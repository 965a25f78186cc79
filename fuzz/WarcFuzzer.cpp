// The web archive reader on arbitrary bytes: whatever the archive holds, reading it never
// crashes, and pages streamed past a small in-memory bound are the same as pages held whole,
// with the same failure at the same record.
//
// Input: the archive's bytes (a plain WARC file; gzip members when it begins with gzip's
// signature).
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzBytes.h"
#include "warc/WarcPages.h"

namespace {

struct Read {
  std::vector<std::string> addresses;
  std::vector<std::string> pages;
  bool failed = false;
  std::string reason;
  std::uint64_t offset = 0;
};

Read ReadAll(std::string_view archive, std::size_t inMemory, bool all) {
  linkrake::MemoryByteSource file(archive);
  linkrake::WarcPages pages(file, all, inMemory);
  Read read;
  while (pages.Next()) {
    read.addresses.push_back(pages.Address());
    std::string bytes;
    if (pages.InMemory()) {
      bytes = pages.Bytes();
    } else {
      char buffer[61];
      for (std::size_t n; (n = pages.Stream().Read(buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, n);
      }
    }
    read.pages.push_back(bytes);
  }
  read.failed = pages.Failed();
  read.reason = pages.FailureReason();
  read.offset = pages.FailureOffset();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using linkrake::fuzz::Check;
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  for (const bool all : {false, true}) {
    const Read whole = ReadAll(archive, linkrake::WarcPages::kInMemory, all);
    Read streamed = ReadAll(archive, 16, all);
    // A page streamed is handed on before the damage in it is met; held whole, the damage is
    // met first. Either way the same failure ends the reading.
    if (streamed.failed && streamed.pages.size() == whole.pages.size() + 1) {
      streamed.addresses.pop_back();
      streamed.pages.pop_back();
    }
    Check(whole.addresses == streamed.addresses, "the same pages, streamed or whole");
    Check(whole.pages == streamed.pages, "the same payloads, streamed or whole");
    Check(whole.failed == streamed.failed && whole.reason == streamed.reason &&
              whole.offset == streamed.offset,
          "the same failure, streamed or whole");
    Check(!whole.failed || whole.offset <= size, "a failure names a record in the file");
  }
  return 0;
}
