/*
 * Checks CUrlReader::Download against real servers on 127.0.0.1. The checks cover bodies returned
 * byte for byte (even with a 404 status), gzip and deflate bodies decoded, redirect chains
 * followed up to kMaxRedirects and refused one past it, no-cache request headers, no reuse of
 * cached answers, and proxy settings read from the environment. Each test adds routes to the
 * fixture's LocalServer, starts it, and only then downloads. SetUp clears every proxy variable
 * first, so a test starts with none set.
 */
#include "support/Compress.h"
#include "support/LocalServer.h"
#include "sources/CUrlReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace linkrake {
namespace {

using test::LocalServer;

// Each test gets its own server, so routes and ports never carry over between tests.
class UrlReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ClearProxyEnvironment(); }

  LocalServer server;
};

// Builds exactly `size` bytes: cycling letters with a newline after every 80th, then `ending`.
// Callers pass a size larger than the ending. For size 10 and ending "--", the loop stops at
// "abcdefgh" and the result is "abcdefgh--".
std::string LongBody(std::size_t size, std::string_view ending) {
  std::string body;
  body.reserve(size);
  for (std::size_t i = 0; body.size() + ending.size() < size; ++i) {
    body += static_cast<char>('a' + i % 26);
    if (i % 80 == 79) {
      body += '\n';
    }
  }
  // A newline added after the last letter can put the body one byte past its share; this trims it
  // back before the ending goes on.
  body.resize(size - ending.size());
  return body + std::string(ending);
}

// The page is compared with == rather than EXPECT_EQ, so a mismatch does not print bodies of up to
// 300 000 bytes. The size check beside it reports the two lengths.
void ExpectPage(const DownloadResult& result, const std::string& body) {
  EXPECT_TRUE(result.ok) << result.failure << ": " << result.reason;
  EXPECT_TRUE(result.failure.empty());
  EXPECT_TRUE(result.reason.empty());
  EXPECT_EQ(result.page.size(), body.size());
  EXPECT_TRUE(result.page == body) << "the page's bytes differ from the body sent";
}

// The 404 case expects ok with the error page as the body, so a status other than 200 counts as a
// download here.
TEST_F(UrlReaderTest, EveryByteOfTheBodyComesBack) {
  struct Case {
    const char* name;
    int status;
    const char* type;
    bool chunked;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"html", 200, "text/html", false, "<html><a href=\"http://a.example/\">a</a>\n</html>\n"},
      {"crlf", 200, "text/plain", false, "one\r\ntwo\r\n\r\nthree\nfour"},
      {"nul", 200, "application/octet-stream", false, std::string("before\0after\0\0end", 17)},
      {"long", 200, "application/octet-stream", false, LongBody(200'000, "--the last bytes--")},
      {"long-html", 200, "text/html", false, LongBody(70'000, "</html>")},
      {"chunked", 200, "application/octet-stream", true, LongBody(300'000, "--chunk end--")},
      {"empty", 200, "text/html", false, ""},
      {"missing", 404, "text/html", false, "<h1>Not here</h1>"},
  };
  for (const Case& c : cases) {
    server.Routes().Get(std::string("/").append(c.name), [&c](const httplib::Request&,
                                                              httplib::Response& response) {
      response.status = c.status;
      if (!c.chunked) {
        response.set_content(c.body, c.type);
        return;
      }
      // Each call of the provider gets the count of bytes already written as `offset` and writes
      // at most 16 384 more. The 300 000-byte body goes out in 19 pieces, the last of 5 088 bytes,
      // and done() follows that last one.
      response.set_chunked_content_provider(
          c.type, [&c](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t piece = std::min<std::size_t>(16'384, c.body.size() - offset);
            sink.write(c.body.data() + offset, piece);
            if (offset + piece == c.body.size()) {
              sink.done();
            }
            return true;
          });
    });
  }
  server.Start();

  // A new reader for every case, so no state left by one download can shape the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUrlReader reader;
    ExpectPage(reader.Download(server.Url(std::string("/").append(c.name))), c.body);
  }
}

TEST_F(UrlReaderTest, CompressedBodiesAreDecoded) {
  const std::string page = LongBody(120'000, "<a href=\"http://end.example/\">end</a>\r\n");
  struct Case {
    const char* encoding;
    test::Wrapping wrapping;
  };
  const std::vector<Case> cases = {{"gzip", test::Wrapping::Gzip},
                                   {"deflate", test::Wrapping::Zlib}};
  for (const Case& c : cases) {
    // Compressed once per case. The handler keeps its own copy in `sent` and sends it as
    // application/octet-stream, a type the server does not compress on its own.
    const std::string sent = test::Compress(page, c.wrapping);
    server.Routes().Get(std::string("/").append(c.encoding),
                        [sent, &c](const httplib::Request&, httplib::Response& response) {
                          response.set_header("Content-Encoding", c.encoding);
                          response.set_content(sent, "application/octet-stream");
                        });
  }
  server.Start();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    CUrlReader reader;
    ExpectPage(reader.Download(server.Url(std::string("/").append(c.encoding))), page);
  }
}

// For example, /hop/2 answers 301 to /hop/1, which answers 302 to /hop/0, so both redirect codes
// are followed.
TEST_F(UrlReaderTest, RedirectsLeadToTheFinalPage) {
  // /hop/N sends the reader on to /hop/N-1; /hop/0 is the page. Each redirect carries a
  // body of its own that must not end up in the page.
  server.Routes().Get(R"(/hop/(\d+))",
                      [](const httplib::Request& request, httplib::Response& response) {
                        const int hops = std::stoi(request.matches[1]);
                        if (hops == 0) {
                          response.set_content("the final page", "text/plain");
                          return;
                        }
                        response.status = hops % 2 == 0 ? 301 : 302;
                        response.set_header("Location", "/hop/" + std::to_string(hops - 1));
                        response.set_content("moved along", "text/plain");
                      });
  server.Start();

  // A chain of exactly kMaxRedirects hops must still arrive. The next one, a single hop longer,
  // must fail with kUnableToOpenUrl and an empty page.
  for (int hops : {1, 2, static_cast<int>(CUrlReader::kMaxRedirects)}) {
    SCOPED_TRACE(hops);
    CUrlReader reader;
    ExpectPage(reader.Download(server.Url("/hop/" + std::to_string(hops))), "the final page");
  }
  CUrlReader reader;
  const DownloadResult oneTooMany =
      reader.Download(server.Url("/hop/" + std::to_string(CUrlReader::kMaxRedirects + 1)));
  EXPECT_FALSE(oneTooMany.ok);
  EXPECT_EQ(oneTooMany.failure, CUrlReader::kUnableToOpenUrl);
  EXPECT_TRUE(oneTooMany.page.empty());
}

TEST_F(UrlReaderTest, RequestAsksForAFreshCopyUnderTheAgentName) {
  // The handler runs on the server's thread, so `seen` is written and read under this mutex.
  std::mutex mutex;
  httplib::Headers seen;
  server.Routes().Get("/page", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    seen = request.headers;
    response.set_content("page", "text/plain");
  });
  server.Start();

  CUrlReader reader;
  ASSERT_TRUE(reader.Download(server.Url("/page")).ok);

  std::lock_guard lock(mutex);
  auto header = [&](const std::string& name) {
    const auto found = seen.find(name);
    // A missing header reads as "(none)", so a failed check shows a readable value.
    return found == seen.end() ? std::string("(none)") : found->second;
  };
  EXPECT_EQ(header("User-Agent"), "Microsoft Internet Explorer");
  EXPECT_EQ(header("Cache-Control"), "no-cache");
  EXPECT_EQ(header("Pragma"), "no-cache");
  // Only gzip has to be offered; other encodings may be listed beside it.
  EXPECT_NE(header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(UrlReaderTest, EveryDownloadAsksTheServerAgain) {
  std::atomic<int> visits{0};
  server.Routes().Get("/page", [&](const httplib::Request&, httplib::Response& response) {
    // The answer invites an hour of caching. Only a request that reaches the server again gets a
    // new visit number.
    response.set_header("Cache-Control", "max-age=3600");
    response.set_content("visit " + std::to_string(++visits), "text/plain");
  });
  server.Start();

  CUrlReader reused;
  ExpectPage(reused.Download(server.Url("/page")), "visit 1");
  ExpectPage(reused.Download(server.Url("/page")), "visit 2");
  CUrlReader fresh;
  ExpectPage(fresh.Download(server.Url("/page")), "visit 3");
  EXPECT_EQ(visits.load(), 3);
}

TEST_F(UrlReaderTest, ProxyComesFromTheEnvironment) {
  server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("from the server", "text/plain");
  });
  server.Start();
  LocalServer proxy;
  std::mutex mutex;
  std::string proxiedTarget;
  proxy.Routes().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    proxiedTarget = request.target;
    response.set_content("from the proxy", "text/plain");
  });
  proxy.Start();

  struct Case {
    const char* name;
    const char* noProxy;  // null: unset
    std::string expected;
  };
  const std::vector<Case> cases = {{"through the proxy", nullptr, "from the proxy"},
                                   {"proxy bypassed", "127.0.0.1", "from the server"}};
  ::setenv("http_proxy", proxy.Url("").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.noProxy) {
      ::setenv("no_proxy", c.noProxy, 1);
    } else {
      ::unsetenv("no_proxy");
    }
    CUrlReader reader;
    ExpectPage(reader.Download(server.Url("/page")), c.expected);
  }
  // Only the first case reaches the proxy, so this target comes from that request.
  std::lock_guard lock(mutex);
  EXPECT_EQ(proxiedTarget, server.Url("/page"));
}

}  // namespace
}  // namespace linkrake
