#include "LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace linkrake::test {

void StreamSlowly(httplib::Response& response, std::string piece, std::chrono::milliseconds every,
                  std::chrono::milliseconds atMost) {
  const auto until = std::chrono::steady_clock::now() + atMost;
  response.set_chunked_content_provider(
      "application/octet-stream", [piece, every, until](std::size_t, httplib::DataSink& sink) {
        if (std::chrono::steady_clock::now() > until) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(every);
        return sink.write(piece.data(), piece.size());
      });
}

LocalServer::LocalServer() : LocalServer(std::make_unique<httplib::Server>(), "http") {}

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {}

LocalServer::~LocalServer() {
  Release();
  if (thread_.joinable()) {
    // stop() only reaches a server that has begun to listen.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    server_->stop();
    thread_.join();
  }
}

void LocalServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    throw std::runtime_error("the test server could not bind to 127.0.0.1");
  }
  // The socket already listens, so requests made before the thread runs wait in its queue.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

std::string LocalServer::Url(std::string_view path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalServer::HoldUntilReleased() {
  std::unique_lock lock(mutex_);
  released_.wait_for(lock, std::chrono::seconds(10), [this] { return isReleased_; });
}

void LocalServer::Release() {
  {
    std::lock_guard lock(mutex_);
    isReleased_ = true;
  }
  released_.notify_all();
}

int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  // Bound but never listening, and kept so until the process ends: the port refuses every
  // connection, and no server of a test running beside this one can be given it meanwhile.
  return ntohs(address.sin_port);
}

void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy",
                           "FTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
}

}  // namespace linkrake::test
