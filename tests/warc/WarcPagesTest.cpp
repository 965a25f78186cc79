#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "support/Compress.h"
#include "warc/WarcPages.h"

namespace linkrake {
namespace {

std::string Record(const std::string& fields, const std::string& block) {
  return "WARC/1.0\r\n" + fields + "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" +
         block + "\r\n\r\n";
}

std::string Response(const std::string& uri, const std::string& headers, const std::string& body,
                     const std::string& more = {}) {
  return Record("WARC-Type: response\r\nWARC-Target-URI: <" + uri + ">\r\n" + more,
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + headers + "\r\n" + body);
}

std::string Chunked(const std::string& body) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += 1000) {
    const std::string piece = body.substr(at, 1000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", piece.size());
    out += std::string(size) + "\r\n" + piece + "\r\n";
  }
  return out + "0\r\nX-Trailer: y\r\n\r\n";
}

struct Page {
  std::string address;
  std::string bytes;
  bool inMemory;
};

// Every page of the archive, the streamed ones read to their end.
std::vector<Page> ReadPages(const std::string& archive, std::size_t inMemory, bool all = false) {
  MemoryByteSource file(archive);
  WarcPages pages(file, all, inMemory);
  std::vector<Page> read;
  while (pages.Next()) {
    Page page{pages.Address(), {}, pages.InMemory()};
    if (pages.InMemory()) {
      page.bytes = pages.Bytes();
    } else {
      char buffer[61];  // smaller than what a coder may hold back
      for (std::size_t n; (n = pages.Stream().Read(buffer, sizeof buffer)) > 0;) {
        page.bytes.append(buffer, n);
      }
    }
    read.push_back(page);
  }
  EXPECT_FALSE(pages.Failed()) << pages.FailureReason();
  return read;
}

// Payloads past the in-memory bound come as streams, with the same bytes: as stored, decoded,
// and as stored again when the coding turns out broken only after the bound.
TEST(WarcPages, PayloadsLargerThanTheBoundAreStreamedWithTheSameBytes) {
  std::string text;
  // Longer than the room for a response's HTTP headers, which are read whole at first.
  for (int i = 0; text.size() < 100000; ++i) text += "<a href=\"p" + std::to_string(i) + "\">\n";
  std::string broken = test::Compress(text, test::Wrapping::Gzip);
  broken[broken.size() - 6] ^= 0x55;  // the CRC no longer fits: known only at the end
  const std::string cut = test::Compress(text, test::Wrapping::Gzip);
  const std::string half = cut.substr(0, cut.size() / 2);
  const std::string run = "<a href=\"r\">" + std::string(200000, 'y');
  const std::string gzippedRun = test::Compress(run, test::Wrapping::Gzip);
  std::string zstdRun(ZSTD_compressBound(run.size()), '\0');
  zstdRun.resize(ZSTD_compress(zstdRun.data(), zstdRun.size(), run.data(), run.size(), 3));
  struct Case {
    const char* what;
    std::string record;
    std::string expected;
    bool streamed;  // past the bound: as stored when stored whole, otherwise decoded
  };
  const std::vector<Case> cases = {
      {"identity", Response("http://a/1", "", text), text, true},
      {"gzip", Response("http://a/2", "Content-Encoding: gzip\r\n", cut), text, true},
      {"chunked gzip",
       Response("http://a/3", "Transfer-Encoding: chunked\r\nContent-Encoding: x-gzip\r\n",
                Chunked(cut)),
       text, true},
      {"chunked", Response("http://a/4", "Transfer-Encoding: chunked\r\n", Chunked(text)), text,
       true},
      {"deflate",
       Response("http://a/5", "Content-Encoding: deflate\r\n",
                test::Compress(text, test::Wrapping::Zlib)),
       text, true},
      {"broken gzip", Response("http://a/6", "Content-Encoding: gzip\r\n", broken), broken, false},
      {"cut gzip", Response("http://a/7", "Content-Encoding: gzip\r\n", half), half, false},
      // Much output from little input, read in small pieces.
      {"gzip of a run", Response("http://a/8", "Content-Encoding: gzip\r\n", gzippedRun), run,
       true},
      {"zstd of a run", Response("http://a/9", "Content-Encoding: zstd\r\n", zstdRun), run, true},
      {"bad chunks", Response("http://a/10", "Transfer-Encoding: chunked\r\n", text), text, false},
  };
  for (const std::size_t bound : {std::size_t{100}, WarcPages::kInMemory}) {
    std::string archive;
    for (const Case& c : cases) archive += c.record;
    const std::vector<Page> pages = ReadPages(archive, bound);
    ASSERT_EQ(pages.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].what) + " with a bound of " + std::to_string(bound));
      EXPECT_EQ(pages[i].address, "http://a/" + std::to_string(i + 1));
      EXPECT_EQ(pages[i].bytes, cases[i].expected);
      EXPECT_EQ(pages[i].inMemory, bound != 100 || !cases[i].streamed);
    }
  }
}

// A cut made by the crawler is searched as far as the coding goes.
TEST(WarcPages, ATruncatedRecordIsDecodedAsFarAsItGoes) {
  const std::string text(3000, 'x');
  const std::string coded = test::Compress(text + "http://end/\n", test::Wrapping::Gzip);
  const std::string archive =
      Response("http://t/", "Content-Encoding: gzip\r\n", coded.substr(0, coded.size() / 2),
               "WARC-Truncated: length\r\n");
  const std::vector<Page> whole = ReadPages(archive, WarcPages::kInMemory);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_GT(whole[0].bytes.size(), 0u);
  EXPECT_EQ(whole[0].bytes, text.substr(0, whole[0].bytes.size()));
  // Streamed in small reads, the output zlib still holds once its input has ended comes too.
  const std::vector<Page> streamed = ReadPages(archive, 10);
  ASSERT_EQ(streamed.size(), 1u);
  EXPECT_FALSE(streamed[0].inMemory);
  EXPECT_EQ(streamed[0].bytes, whole[0].bytes);
}

// A page read only in part (a 0x1A ends it) leaves the archive where the next record begins;
// damage in the archive shows when the page that holds it is read.
TEST(WarcPages, APageReadInPartLeavesTheNextRecordWhole) {
  const std::string big(100000, 'y');
  const std::string archive = Response("http://p/1", "", big) + Response("http://p/2", "", "z");
  MemoryByteSource file(archive);
  WarcPages pages(file, false, 100);
  ASSERT_TRUE(pages.Next());
  char some[10];
  EXPECT_EQ(pages.Stream().Read(some, sizeof some), sizeof some);
  ASSERT_TRUE(pages.Next());
  EXPECT_EQ(pages.Address(), "http://p/2");
  EXPECT_EQ(pages.Bytes(), "z");
  EXPECT_FALSE(pages.Next());
  EXPECT_FALSE(pages.Failed());

  const std::string cut = archive.substr(0, 80000);
  MemoryByteSource cutFile(cut);
  WarcPages cutPages(cutFile, false, 100);
  ASSERT_TRUE(cutPages.Next());
  std::string rest;
  for (std::size_t n; (n = cutPages.Stream().Read(some, sizeof some)) > 0;) rest.append(some, n);
  EXPECT_TRUE(cutPages.Stream().Failed());
  EXPECT_FALSE(cutPages.Next());
  EXPECT_EQ(cutPages.FailureOffset(), 0u);
  EXPECT_NE(cutPages.FailureReason().find("cut short"), std::string::npos);
}

// Some writers end lines with bare line feeds, the header lines and the two after a block too.
TEST(WarcPages, BareLineFeedsEndLinesToo) {
  const std::string archive =
      "WARC/1.0\nWARC-Type: response\nWARC-Target-URI: http://lf/\nContent-Length: 42\n\n"
      "HTTP/1.1 200 OK\nContent-Type: text/html\n\nx\n\n"
      "WARC/1.0\nWARC-Type: resource\nWARC-Target-URI: http://lf/2\nContent-Length: 1\n\ny\n\n";
  const std::vector<Page> pages = ReadPages(archive, WarcPages::kInMemory);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].bytes, "x");
  EXPECT_EQ(pages[1].address, "http://lf/2");
  EXPECT_EQ(pages[1].bytes, "y");
}

}  // namespace
}  // namespace linkrake
