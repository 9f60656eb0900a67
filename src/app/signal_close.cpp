// SPDX-License-Identifier: GPL-3.0-or-later
// Self-pipe from the signal handler into the event loop.
#include "app/signal_close.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "process/thread_signals.h"

namespace tavimo {
namespace {

// Written by the handler; only async-signal-safe calls there (a lock-free atomic is one).
std::atomic<int> signal_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnSignal(int) {
  const char byte = 1;
  if (const int fd = signal_fd.load(); fd >= 0) {
    const ssize_t written = write(fd, &byte, 1);  // a full pipe already holds a byte
    (void)written;
  }
}

}  // namespace

TSignalClose::TSignalClose(std::function<void()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
  signal_fd.store(fds_[1]);
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (read(fds_[0], bytes, sizeof bytes) > 0) {
    }
    if (close_) close_();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // The handler may run on any thread that does not block them; the close runs here, on
  // the thread that owns the notifier.
  UnblockShutdownSignals();
}

TSignalClose::~TSignalClose() {
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal_fd.store(-1);
  delete notifier_;
  for (const int fd : fds_)
    if (fd >= 0) close(fd);
}

}  // namespace tavimo
