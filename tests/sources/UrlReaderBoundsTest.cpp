// What a download reports besides the page (where it ended up, the server's status line) and
// what keeps it from running for ever: the progress hook that cancels, the speed bound and the
// bound on the whole download.
#include "support/LocalServer.h"
#include "sources/CUrlReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace linkrake {
namespace {

using namespace std::chrono_literals;
using test::LocalServer;
using Clock = std::chrono::steady_clock;

// Each test starts a local server with fixed routes: a plain page, a 404, a redirect and its
// target, and two streaming routes that run far longer than the bounds the tests set.
class UrlReaderBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxy variables in the environment could route requests away from the local server, so they
    // are cleared first.
    test::ClearProxyEnvironment();
    httplib::Server& routes = server.Routes();
    routes.Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("the page", "text/plain");
    });
    routes.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    routes.Get("/redir", [](const httplib::Request&, httplib::Response& response) {
      // A relative Location; the reader must follow it and report the followed address as
      // finalUrl.
      response.set_redirect("/normal/index.html");
    });
    routes.Get("/normal/index.html", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("moved here", "text/plain");
    });
    // A byte every 150 ms: it never stalls, but it is far below any usable speed.
    routes.Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
      test::StreamSlowly(response, "x", 150ms, 20s);
    });
    // Fast enough, but endless.
    routes.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      test::StreamSlowly(response, std::string(4096, 'y'), 20ms, 20s);
    });
    server.Start();
  }

  LocalServer server;
};

// A 404 still counts as ok: its body becomes the page, and the status code and text come from the
// server's reply.
TEST_F(UrlReaderBoundsTest, ResultTellsWhereThePageCameFromAndTheStatusLine) {
  struct Case {
    const char* path;
    std::string finalPath;
    long status;
    std::string statusText;
    std::string page;
  };
  const std::vector<Case> cases = {
      {"/page", "/page", 200, "OK", "the page"},
      {"/gone", "/gone", 404, "Not Found", "not here"},
      {"/redir", "/normal/index.html", 200, "OK", "moved here"},
  };
  // A new reader for each case, so nothing from one download carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CUrlReader reader;
    const DownloadResult result = reader.Download(server.Url(c.path));
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.page, c.page);
    // For /redir the final address is the redirect's target, not the address asked for.
    EXPECT_EQ(result.finalUrl, server.Url(c.finalPath));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.statusText, c.statusText);
    EXPECT_FALSE(result.cancelled);
  }
}

TEST_F(UrlReaderBoundsTest, TheProgressHookSeesTheBytesAndCanStopAtAnyTime) {
  std::vector<std::uint64_t> seen;
  // A short connect bound keeps a hung connect from stretching the test; the other limits keep
  // their defaults.
  CUrlReader reader(UrlReaderLimits{.connectTimeout = 2s});
  const auto started = Clock::now();
  const DownloadResult result =
      reader.Download(server.Url("/trickle"), [&](const DownloadProgress& p) {
        seen.push_back(p.received);
        return p.received < 3;
      });
  // Cancelling must end the download promptly, not when the stream would end.
  EXPECT_LT(Clock::now() - started, 3s);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.cancelled);
  // A cancel after bytes arrived counts as a read failure, and the partial page is dropped.
  EXPECT_EQ(result.failure, CUrlReader::kUnableToReadData);
  EXPECT_NE(result.reason.find("cancelled"), std::string::npos) << result.reason;
  EXPECT_TRUE(result.page.empty());
  ASSERT_FALSE(seen.empty());
  // The last count the hook saw is the one that made it return false, so it is at least 3.
  EXPECT_GE(seen.back(), 3u);

  // Stopped before anything arrived: the address counts as not opened.
  CUrlReader early;
  // A hook that refuses at once cancels before any byte arrives, and the failure is then
  // kUnableToOpenUrl instead.
  const DownloadResult none =
      early.Download(server.Url("/page"), [](const DownloadProgress&) { return false; });
  EXPECT_TRUE(none.cancelled);
  EXPECT_EQ(none.failure, CUrlReader::kUnableToOpenUrl);

  // A hook that lets it run changes nothing.
  CUrlReader allowed;
  const DownloadResult page =
      allowed.Download(server.Url("/page"), [](const DownloadProgress&) { return true; });
  EXPECT_TRUE(page.ok);
  EXPECT_EQ(page.page, "the page");
}

// Each set of limits has one bound that ends its route: slowSpan of 1 s against the trickle,
// maxTime of 1 s against the endless stream.
TEST_F(UrlReaderBoundsTest, TooSlowOrTooLongFailsWithItsReason) {
  struct Case {
    const char* path;
    UrlReaderLimits limits;
    std::string reasonPart;
  };
  // The expected reason texts show the speed floor as 1024 bytes a second, measured over slowSpan.
  const UrlReaderLimits slow{.connectTimeout = 2s, .slowSpan = 1s};
  const UrlReaderLimits longRun{.connectTimeout = 2s, .maxTime = 1s};
  const std::vector<Case> cases = {
      {"/trickle", slow, "slower than 1024 bytes a second over 1 s"},
      {"/endless", longRun, "took longer than 1 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CUrlReader reader(c.limits);
    const auto started = Clock::now();
    const DownloadResult result = reader.Download(server.Url(c.path));
    const auto took = Clock::now() - started;
    // At least the 1 s bound, with 100 ms slack, and under 4 s, so the bound ended the download
    // rather than anything later.
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 4s);
    EXPECT_FALSE(result.ok);
    // Reaching a bound is not a cancel: cancelled stays false, unlike the hook case.
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.failure, CUrlReader::kUnableToReadData);
    EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
  }

  // The speed bound leaves a page that comes at a fair pace alone.
  CUrlReader reader(slow);
  const DownloadResult fine = reader.Download(server.Url("/page"));
  EXPECT_TRUE(fine.ok) << fine.reason;
}

}  // namespace
}  // namespace linkrake
