#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CliRun.h"
#include "support/Compress.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace linkrake {
namespace {

using testing::LinesOf;
using testing::RunCliWith;
using Strings = std::vector<std::string>;

// A page with CR LF lines, a relative and a rooted anchor, and an absolute link.
constexpr char kPage[] =
    "<html>\r\n<a href=\"next.html\">next</a>\r\n<a href=\"/top.html\">top</a>\r\n"
    "see http://other.example/ too\r\n";

class CliUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearProxyEnvironment();
    server_.Routes().Get("/dir/page.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPage, "text/html");
    });
    server_.Routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      std::string body;
      while (body.size() < 200000) body += "filler without links, line after line\n";
      body += "<a href=\"http://last.example/\">last</a>";
      res.set_content(body, "text/html");
    });
    // A compressed file as such, not compressed for the transfer.
    server_.Routes().Get("/links.gz", [](const httplib::Request&, httplib::Response& res) {
      using test::Wrapping;
      res.set_content(test::Compress("http://one/\n", Wrapping::Gzip) +
                          test::Compress("http://two/\n", Wrapping::Gzip),
                      "application/gzip");
    });
    server_.Routes().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/html");
    });
    // Half the announced body, then the connection closes.
    server_.Routes().Get("/dropped", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "text/html",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset != 0) return false;
                                 sink.write("http://half/ ", 13);
                                 return true;
                               });
    });
    server_.Routes().Get("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here; try http://elsewhere.example/\n", "text/plain");
    });
    server_.Routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/dir/page.html");
    });
    // Headers at once, then nothing for longer than a test's --max-time.
    server_.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [](std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        sink.write("http://late/\n", 13);
        sink.done();
        return true;
      });
    });
    server_.Start();
  }

  std::string Address(const std::string& path) const {
    return "127.0.0.1:" + std::to_string(server_.Port()) + path;
  }

  test::LocalServer server_;
};

TEST_F(CliUrl, SearchesThePageWithTheCompletedAddressAsBase) {
  const std::string page = "http://" + Address("/dir/page.html");
  const std::string gone = "http://" + Address("/gone");
  const struct {
    Strings args;
    Strings links;
    int status = 0;
    std::string err = {};  // the whole of standard error
  } cases[] = {
      {{"--url", page}, {page + "/next.html", page + "/top.html", "http://other.example/"}},
      // A bare address gets "http://" by the base rule, and is the base as completed.
      {{"--url", Address("/dir/page.html")},
       {page + "/next.html", page + "/top.html", "http://other.example/"}},
      {{"--url", page, "--base", "site"},
       {"http://other.example/", "http://site/next.html", "http://site/top.html"}},
      {{"--url", page, "--kind", "http"}, {"http://other.example/"}},
      // The rest of a page beyond the first 65,535 bytes is searched too.
      {{"--url", "http://" + Address("/big"), "--keep-duplicates"},
       {"http://last.example/", "http://last.example/"}},
      {{"--url", "http://" + Address("/big"), "--kind", "ahref"}, {"http://last.example/"}},
      // A page that says it is missing is a failed download, unless its links are wanted.
      {{"--url", gone}, {}, 3, "linkrake-cli: " + gone + ": HTTP 404 Not Found\n"},
      {{"--url", gone, "--keep-error-pages"}, {"http://elsewhere.example/"}},
      // After a redirect the base is where the page came from.
      {{"--url", "http://" + Address("/moved")},
       {page + "/next.html", page + "/top.html", "http://other.example/"}},
      {{"--url", "http://" + Address("/empty")}, {}},
      {{"-z", "--url", Address("/links.gz")}, {"http://one/", "http://two/"}},
      {{"-z", "--url", page}, {}, 1, "linkrake-cli: " + page + ": not in gzip format\n"},
      // Pairs name the page by the address it finally came from.
      {{"--pairs", "--kind", "http", "--url", "http://" + Address("/moved")},
       {page + "\thttp://other.example/"}},
  };
  for (const auto& c : cases) {
    const auto result = RunCliWith(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[1];
    EXPECT_EQ(result.err, c.err) << c.args[1];
    EXPECT_EQ(LinesOf(result.out), c.links) << c.args[1];
  }
}

TEST_F(CliUrl, TheSavedPageIsTitledWithTheCompletedAddress) {
  testing::TempDir dir;
  const std::string target = dir.File("links.html");
  const auto result = RunCliWith(
      {"--url", Address("/dir/page.html"), "--kind", "http", "--format", "html", "-o", target});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string page = "http://" + Address("/dir/page.html");
  EXPECT_EQ(testing::ReadFileBytes(target),
            "<html> \r\n<head> \r\n<title>Morvane Linkrake results of " + page +
                "</title> \r\n<meta name=\"GENERATOR\" content=\"Morvane\"> \r\n</head> \r\n"
                "<body bgcolor=\"#C0C0C0\"> </body>\r\n"
                "<a href=\"http://other.example/\">http://other.example/</a><br>\r\n");
}

TEST_F(CliUrl, AFailedDownloadIsReportedWithItsReason) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
  const struct {
    std::string address;
    std::string failure;
    std::string maxTime = {};  // --max-time, when given
  } cases[] = {
      {closed, "linkrake-cli: " + closed + ": Unable to open URL ("},
      {"http://" + Address("/dropped"),
       "linkrake-cli: http://" + Address("/dropped") + ": Unable to read data ("},
      // --max-time bounds the whole download, however the server stalls: the page would come
      // after 4 seconds.
      {"http://" + Address("/slow"),
       "linkrake-cli: http://" + Address("/slow") + ": Unable to read data (", "1"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string target = dir.File("links.txt");
    Strings args = {"--url", c.address, "-o", target};
    if (!c.maxTime.empty()) args.insert(args.end(), {"--max-time", c.maxTime});
    const auto result = RunCliWith(args);
    EXPECT_EQ(result.status, 3) << c.address;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, c.failure.size()), c.failure) << result.err;
    ASSERT_GE(result.err.size(), 3u);
    EXPECT_EQ(result.err.substr(result.err.size() - 2), ")\n");
    EXPECT_EQ(LinesOf(result.err).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

}  // namespace
}  // namespace linkrake
