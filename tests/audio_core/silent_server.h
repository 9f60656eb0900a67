// A loopback TCP server for opens that never complete: it accepts, reads what comes and
// sends nothing for `hold`, then closes; it counts the connections and those the client
// closed first. Used by tests/audio_core/ and tests/audio/.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/socket_fd.h"

namespace tavimo {

class SilentServer {
 public:
  explicit SilentServer(std::chrono::milliseconds hold) : hold_(hold) {
    listener_ = fixtures::SocketFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener_ || ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_.Get(), 8) != 0 ||
        ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("SilentServer: no listening socket");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Port() const { return port_; }
  int Accepted() const { return accepted_; }
  int ClosedByClient() const { return closed_by_client_; }

 private:
  struct Connection {
    fixtures::SocketFd socket;
    std::chrono::steady_clock::time_point until;
  };

  void Run() {
    std::vector<Connection> connections;
    while (!stop_) {
      std::vector<pollfd> watched{{listener_.Get(), POLLIN, 0}};
      for (const Connection& connection : connections) watched.push_back({connection.socket.Get(), POLLIN, 0});
      ::poll(watched.data(), watched.size(), 20);
      const auto now = std::chrono::steady_clock::now();
      for (std::size_t i = watched.size() - 1; i-- > 0;) {
        bool closed = now >= connections[i].until;
        if (watched[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
          char buffer[4096];
          const ssize_t got = ::recv(connections[i].socket.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
          if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            ++closed_by_client_;
            closed = true;
          }
        }
        if (closed) connections.erase(connections.begin() + static_cast<long>(i));
      }
      if (watched[0].revents & POLLIN) {
        fixtures::SocketFd socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (socket) {
          ++accepted_;
          connections.push_back({std::move(socket), now + hold_});
        }
      }
    }
  }

  std::chrono::milliseconds hold_;
  fixtures::SocketFd listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_by_client_{0};
  std::thread thread_;  // last: starts once the rest exists
};

}  // namespace tavimo
