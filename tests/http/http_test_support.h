// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the HTTP tests: loopback ports that refuse connections or never complete them,
// the outcome of a GET as a curl code, and the header lines of a recorded request head.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/socket_fd.h"
#include "http/http_client.h"
#include "http/http_error.h"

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

// A port on 127.0.0.1 that takes no further connections: it listens but never accepts, and
// its accept queue is full, so the kernel drops every further SYN unanswered.
class FullListener {
 public:
  FullListener() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener_ || ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_.Get(), 0) != 0 ||
        ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on a loopback socket");
    }
    port_ = ntohs(address.sin_port);
    // Connect until one stays pending: from then on the queue is full.
    for (int i = 0; i < 16 && !full_; ++i) {
      fixtures::SocketFd client(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
      if (!client) throw std::runtime_error("cannot open a socket");
      ::connect(client.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd wait{client.Get(), POLLOUT, 0};
      full_ = ::poll(&wait, 1, 300) == 0;
      clients_.push_back(std::move(client));
    }
  }

  bool Full() const { return full_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  fixtures::SocketFd listener_;
  int port_ = 0;
  bool full_ = false;
  std::vector<fixtures::SocketFd> clients_;
};

// How a GET with these settings ends: CURLE_OK, or the curl code of the HttpError raised.
inline CURLcode GetResult(const HttpSettings& settings, const std::string& url) {
  HttpClient client(settings);
  try {
    client.Get(url);
    return CURLE_OK;
  } catch (const HttpError& error) {
    return error.CurlCode();
  }
}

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
