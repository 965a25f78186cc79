#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace linkrake::test {

// A server on 127.0.0.1 that reads each request and answers it with the same bytes, exactly as
// given: for responses no HTTP library sends, such as a reason phrase full of terminal escapes
// or a header without end. Runs in a thread for the length of one test.
class CannedServer {
 public:
  explicit CannedServer(std::string response);
  ~CannedServer();

  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;

 private:
  void Serve();

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A socket listening on 127.0.0.1 with at most `backlog` connections waiting, on a port of the
// system's choosing (given back in `port`).
int ListenOnLoopback(int backlog, int& port);

}  // namespace linkrake::test
