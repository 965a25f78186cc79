/*
 * Drives CUrlReader into each way a download can fail, using local servers: plain HTTP with
 * misbehaving routes, HTTPS with a self-signed certificate, a listener that never completes a
 * connect, and a canned reply with an oversized header. Each case names the failure class the
 * result must carry: kUnableToOpenUrl before the reply's headers are in, kUnableToReadData once
 * the body is under way. It also names a piece of the reason text. Cases that wait on the speed
 * bound run on their own threads and the rest one at a time; each must end within 4 s with no
 * page. A second test checks the page size limit at its exact edge.
 */
#include "support/CannedServer.h"
#include "support/Compress.h"
#include "support/LocalServer.h"
#include "SelfSignedCert.h"
#include "sources/CUrlReader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <future>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace linkrake {
namespace {

using namespace std::chrono_literals;
using test::LocalServer;

// A listening socket whose queue is full: the kernel drops further connection attempts, so a
// connect to it neither succeeds nor is refused.
class FullListener {
 public:
  // Listens on a loopback port, then opens non-blocking connects until one is still pending after
  // 100 ms. At most 16 attempts are made; if none stays pending, the constructor throws.
  FullListener() {
    listener_ = test::ListenOnLoopback(0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    // Fill the queue until an attempt no longer completes.
    for (int i = 0; i < 16; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      // Every filler is kept open, connected or pending, so the queue stays full until the
      // destructor closes them.
      fillers_.push_back(filler);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd wait{filler, POLLOUT, 0};
      // poll returns 0 when the connect is still unwritable after 100 ms: this attempt was not
      // taken into the queue, so the queue is full.
      if (::poll(&wait, 1, 100) == 0) {
        return;
      }
    }
    throw std::runtime_error("the listening queue did not fill up");
  }
  // Fillers are closed before the listener. Copying is deleted so only one object ever closes
  // these descriptors.
  ~FullListener() {
    for (int fd : fillers_) {
      ::close(fd);
    }
    ::close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// Sends the headers and the first bytes of a body that announces more, then either hangs up
// or goes silent.
void SendPartOfBody(httplib::Response& response, std::size_t sent, LocalServer* holdOn) {
  // Announces 1000 bytes, so a reply that stops earlier is a short body, not a finished one.
  response.set_content_provider(
      1000, "application/octet-stream",
      [sent, holdOn](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        // The first call writes sent bytes and continues. A later call, or the first when sent is
        // 0, calls holdOn->HoldUntilReleased() if holdOn is given, then returns false to end the
        // response there.
        if (offset == 0 && sent > 0) {
          sink.write(std::string(sent, 'x').data(), sent);
          return true;
        }
        if (holdOn) {
          holdOn->HoldUntilReleased();
        }
        return false;
      });
}

// Builds one route per failure and starts all servers. For each case it then checks the failure
// class, the reason text, the empty page and a time under 4 s.
TEST(UrlReaderFailureTest, EachFailureEndsSoonWithItsText) {
  test::ClearProxyEnvironment();
  LocalServer server;
  httplib::Server& routes = server.Routes();
  routes.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
    // Redirects to itself, so following it never ends; the reader must stop with a redirect error.
    response.set_redirect("/loop");
  });
  routes.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
    // A redirect from HTTP to a file address must be refused, not followed.
    response.set_redirect("file:///etc/passwd");
  });
  routes.Get("/dropped", [](const httplib::Request&, httplib::Response& response) {
    SendPartOfBody(response, 400, nullptr);
  });
  routes.Get("/stalls", [&server](const httplib::Request&, httplib::Response& response) {
    SendPartOfBody(response, 400, &server);
  });
  routes.Get("/headers-only", [&server](const httplib::Request&, httplib::Response& response) {
    SendPartOfBody(response, 0, &server);
  });
  routes.Get("/silent", [&server](const httplib::Request&, httplib::Response& response) {
    server.HoldUntilReleased();
    response.set_content("too late", "text/plain");
  });
  // 150000 bytes, over the 100000-byte page limit in quick. The chunked route sends the same bytes
  // in pieces without announcing a length.
  const std::string big(150'000, 'b');
  routes.Get("/announced-big", [&big](const httplib::Request&, httplib::Response& response) {
    response.set_content(big, "application/octet-stream");
  });
  routes.Get("/chunked-big", [&big](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [&big](std::size_t offset, httplib::DataSink& sink) {
          // 150000 is a multiple of 10000, so every piece is 10000 bytes and done() follows the
          // fifteenth.
          const std::size_t piece = std::min<std::size_t>(10'000, big.size() - offset);
          sink.write(big.data() + offset, piece);
          if (offset + piece == big.size()) {
            sink.done();
          }
          return true;
        });
  });
  // Two kilobytes on the wire, two mebibytes once decoded.
  const std::string bomb = test::Compress(std::string(2 << 20, '\0'), test::Wrapping::Gzip);
  // The body is sent gzip-encoded and is small on the wire. The expected reason names the
  // 100000-byte limit, so the limit must apply to the decoded size.
  routes.Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(bomb, "application/octet-stream");
  });
  server.Start();

  const test::SelfSignedCert cert = test::MakeSelfSignedCert();
  LocalServer tls(std::make_unique<httplib::SSLServer>(cert.cert.get(), cert.key.get()), "https");
  tls.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("an untrusted page", "text/plain");
  });
  tls.Start();
  // Built before the cases so its port can go into the unanswered address; a connect to it neither
  // completes nor is refused.
  const FullListener full;
  // A header line three times what libcurl keeps, which it reports as running out of memory.
  const test::CannedServer endlessHeader("HTTP/1.1 200 OK\r\nX-Big: " + std::string(300'000, 'a') +
                                         "\r\nContent-Length: 2\r\n\r\nok");

  // quick allows 500 ms to connect, pages up to 100000 bytes and a 1 s speed span. slowToStall
  // sets no slowSpan, and its 300 ms connect bound is what the unanswered case expects to hit.
  const UrlReaderLimits quick{.connectTimeout = 500ms, .maxPageBytes = 100'000, .slowSpan = 1s};
  const UrlReaderLimits slowToStall{.connectTimeout = 300ms, .maxPageBytes = 100'000};
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/";
  const std::string unanswered = "http://127.0.0.1:" + std::to_string(full.Port()) + "/";
  // The speed-bound reason; cases that expect it are also the ones run in parallel below.
  const std::string kTooSlow = "slower than 1024 bytes a second over 1 s";
  struct Case {
    const char* name;
    std::string address;
    UrlReaderLimits limits;
    std::string_view failure;
    std::string reasonPart;
  };
  // An empty reasonPart matches any reason, since find of an empty string gives 0. The NUL address
  // is given its full length of 23 bytes (16 before the NUL, 1 NUL, 6 after), so the reader sees
  // the whole address and must refuse it.
  const std::vector<Case> cases = {
      {"closed port", closed, quick, CUrlReader::kUnableToOpenUrl, "connect"},
      // libcurl words this "Timeout was reached" or "Connection timeout after ...", as the
      // moment it notices falls.
      {"connect never completes", unanswered, slowToStall, CUrlReader::kUnableToOpenUrl, "imeout"},
      {"server never answers", server.Url("/silent"), quick, CUrlReader::kUnableToOpenUrl,
       kTooSlow},
      {"redirect loop", server.Url("/loop"), quick, CUrlReader::kUnableToOpenUrl, "redirect"},
      {"redirect to a file", server.Url("/to-file"), quick, CUrlReader::kUnableToOpenUrl, "file"},
      {"file address", "file:///etc/passwd", quick, CUrlReader::kUnableToOpenUrl, "file"},
      {"gopher address", "gopher" + server.Url("/").substr(4), quick, CUrlReader::kUnableToOpenUrl,
       "gopher"},
      {"empty address", "", quick, CUrlReader::kUnableToOpenUrl, ""},
      {"scheme alone", "http://", quick, CUrlReader::kUnableToOpenUrl, ""},
      {"address with a NUL", std::string("http://127.0.0.1\0.evil/", 23), quick,
       CUrlReader::kUnableToOpenUrl, "NUL"},
      {"untrusted certificate", tls.Url("/page"), quick, CUrlReader::kUnableToOpenUrl,
       "certificate"},
      {"connection dropped", server.Url("/dropped"), quick, CUrlReader::kUnableToReadData,
       "closed"},
      {"server stalls mid-body", server.Url("/stalls"), quick, CUrlReader::kUnableToReadData,
       kTooSlow},
      {"silence after the headers", server.Url("/headers-only"), quick,
       CUrlReader::kUnableToReadData, kTooSlow},
      {"announced body over the limit", server.Url("/announced-big"), quick,
       CUrlReader::kUnableToReadData, "100000 bytes"},
      {"unannounced body over the limit", server.Url("/chunked-big"), quick,
       CUrlReader::kUnableToReadData, "100000 bytes"},
      {"header without end", endlessHeader.Url("/"), quick, CUrlReader::kUnableToOpenUrl,
       "A header of the server's response is larger than the limit of 102400 bytes."},
      {"compressed body over the limit", server.Url("/bomb"), quick, CUrlReader::kUnableToReadData,
       "100000 bytes"},
  };
  // The downloads that wait out libcurl's speed bound (whole seconds) run side by side, so that
  // the test waits for the span once; the others one after another meanwhile, so that no more
  // connections come at once than the server's queue takes.
  using Run = std::pair<DownloadResult, std::chrono::steady_clock::duration>;
  // Times one download with a new reader set to the case's limits.
  const auto download = [](const Case& c) {
    CUrlReader reader(c.limits);
    const auto started = std::chrono::steady_clock::now();
    DownloadResult result = reader.Download(c.address);
    return Run(std::move(result), std::chrono::steady_clock::now() - started);
  };
  std::vector<std::future<Run>> runs(cases.size());
  // Speed-bound cases start at once, each on its own thread.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].reasonPart == kTooSlow)
      runs[i] = std::async(std::launch::async, download, std::cref(cases[i]));
  }
  // The rest are deferred: each runs on this thread when its result is taken below, so they go one
  // after another while the threads started above are still waiting.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!runs[i].valid())
      runs[i] = std::async(std::launch::deferred, download, std::cref(cases[i]));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // get() waits for a threaded case, or runs a deferred case now.
    const auto [result, took] = runs[i].get();
    // Even the cases that wait out the 1 s speed span must end within 4 s.
    EXPECT_LT(took, 4s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_TRUE(result.page.empty());
    EXPECT_FALSE(result.reason.empty());
    EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
  }
}

// A body exactly as long as maxPageBytes is accepted; one byte over fails and gives no page.
TEST(UrlReaderFailureTest, ABodyAtTheLimitIsStillAPage) {
  test::ClearProxyEnvironment();
  LocalServer server;
  const std::string page(4096, 'p');
  server.Routes().Get("/page", [&page](const httplib::Request&, httplib::Response& response) {
    response.set_content(page, "application/octet-stream");
  });
  server.Start();

  // A limit of 4096 equals the body length and must pass; 4095 is one byte short and must fail.
  for (std::size_t limit : {page.size(), page.size() - 1}) {
    SCOPED_TRACE(limit);
    CUrlReader reader(UrlReaderLimits{.connectTimeout = 500ms, .maxPageBytes = limit});
    const DownloadResult result = reader.Download(server.Url("/page"));
    EXPECT_EQ(result.ok, limit >= page.size()) << result.reason;
    // On failure the partial body is dropped, so the page is empty.
    EXPECT_EQ(result.page, result.ok ? page : std::string());
  }
}

}  // namespace
}  // namespace linkrake
