#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace linkrake::test {

// A real HTTP(S) server on 127.0.0.1 with a port of its own choosing, run in a thread for
// the length of one test. Routes are added before Start().
class LocalServer {
 public:
  LocalServer();
  LocalServer(std::unique_ptr<httplib::Server> server, std::string scheme);
  ~LocalServer();

  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  httplib::Server& Routes() { return *server_; }
  void Start();
  int Port() const { return port_; }
  std::string Url(std::string_view path) const;

  // For handlers that play a server gone silent: blocks until the test ends (at most 10 s),
  // so that stopping the server never waits on them for long.
  void HoldUntilReleased();

 private:
  void Release();

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool isReleased_ = false;
};

// Answers with `piece` every `every` for as long as the client reads, at most `atMost`; not as
// a text type, which the server would compress and so hold back.
void StreamSlowly(httplib::Response& response, std::string piece, std::chrono::milliseconds every,
                  std::chrono::milliseconds atMost);

// A port on 127.0.0.1 that nothing listens on, held for the rest of the process.
int ClosedPort();

// Takes away the proxy settings the test's environment may have, so that requests to
// 127.0.0.1 go straight to the test's own server.
void ClearProxyEnvironment();

}  // namespace linkrake::test
