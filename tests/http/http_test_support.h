// Helpers of the HTTP tests: a loopback port that refuses connections, and the header
// lines of a recorded request head.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/socket_fd.h"

namespace tavimo {

// A socket bound to 127.0.0.1 that never listens: connecting to its port is refused, and no
// other program can take the port while it exists.
class RefusingPort {
 public:
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!socket_ || ::bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot bind a loopback socket");
    }
    port_ = ntohs(address.sin_port);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  fixtures::SocketFd socket_;
  int port_ = 0;
};

// The "Name: value" lines after the request line, split at the first ": ".
inline std::vector<std::pair<std::string, std::string>> RequestHeaders(const std::string& head) {
  std::vector<std::pair<std::string, std::string>> headers;
  std::size_t start = head.find("\r\n");
  while (start != std::string::npos) {
    start += 2;
    const std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    const std::string line = head.substr(start, end - start);
    const std::size_t colon = line.find(": ");
    headers.emplace_back(line.substr(0, colon),
                         colon == std::string::npos ? std::string() : line.substr(colon + 2));
    start = end;
  }
  return headers;
}

}  // namespace tavimo
