/*
 * Runs a loopback server whose thread answers every connection with one fixed byte string. The
 * constructor listens before starting the thread, so the port is known and early connections wait
 * in the queue. Serve polls the listener every 50 ms and checks stopping_ between polls, so the
 * destructor's join waits at most about that long plus one client. Each request is read until its
 * blank line, its closing or 2 s of silence, then the whole response is sent and the connection
 * closed.
 */
#include "CannedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace linkrake::test {
namespace {

// Waits up to `ms` for the socket to have something to read.
bool Readable(int fd, int ms) {
  pollfd waiting{fd, POLLIN, 0};
  return ::poll(&waiting, 1, ms) > 0;
}

}  // namespace

int ListenOnLoopback(int backlog, int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A zeroed address leaves the port at 0, so bind takes one the system picks, and getsockname
  // reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 ||
      ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, backlog) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // On any failure the socket, if made, is closed before throwing, so no descriptor leaks.
    if (listener >= 0) ::close(listener);
    throw std::runtime_error("no listening socket on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return listener;
}

CannedServer::CannedServer(std::string response) : response_(std::move(response)) {
  listener_ = ListenOnLoopback(8, port_);
  thread_ = std::thread([this] { Serve(); });
}

CannedServer::~CannedServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string CannedServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void CannedServer::Serve() {
  while (!stopping_) {
    // The short timeout keeps stopping_ checked about every 50 ms while no client comes.
    if (!Readable(listener_, 50)) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // The request up to its blank line; a client that sends less is answered all the same.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 2000)) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // send may take only part of the bytes, so this loops until all are out or the client has
    // gone. MSG_NOSIGNAL keeps a closed client from raising SIGPIPE.
    for (std::size_t sent = 0; sent < response_.size();) {
      const ssize_t put =
          ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }
}

}  // namespace linkrake::test
