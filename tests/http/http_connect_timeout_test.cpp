// The connect time-out: a server that never completes the connection ends the request with
// a time-out instead of holding the thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "http/http_client.h"
#include "http/http_error.h"

namespace tavimo {
namespace {

// A port on 127.0.0.1 that takes no further connections: it listens but never accepts,
// and its accept queue is full, so the kernel drops every further SYN unanswered.
class FullListener {
 public:
  FullListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 0) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    // Connect until one stays pending: from then on the queue is full.
    for (int i = 0; i < 16 && !full_; ++i) {
      const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (client < 0) return;
      clients_.push_back(client);
      connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd wait{client, POLLOUT, 0};
      full_ = poll(&wait, 1, 300) == 0;
    }
  }
  ~FullListener() {
    for (const int client : clients_) close(client);
    if (listener_ >= 0) close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  bool Full() const { return full_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stats/list.v2.zdat"; }

 private:
  int listener_ = -1;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> clients_;
};

TEST(HttpConnectTimeout, UnansweredConnectionTimesOut) {
  FullListener listener;
  ASSERT_TRUE(listener.Full()) << "could not fill the accept queue of a loopback listener";
  const std::string url = listener.Url();
  auto download = std::async(std::launch::async, [url]() -> CURLcode {
    HttpSettings settings;
    settings.connect_timeout_ms = 500;  // the headline's guard, with 0.5 s instead of 10
    HttpClient client(settings);
    try {
      client.Get(url);
      return CURLE_OK;
    } catch (const HttpError& error) {
      return error.CurlCode();
    }
  });
  // Bounded: the kernel gives up on the SYN retries after about two minutes at the most.
  ASSERT_EQ(download.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the connect time-out did not end the request";
  EXPECT_EQ(download.get(), CURLE_OPERATION_TIMEDOUT);
}

}  // namespace
}  // namespace tavimo
