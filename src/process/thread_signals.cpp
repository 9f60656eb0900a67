// SPDX-License-Identifier: GPL-3.0-or-later
// The signal mask of a thread, and of the children fork() makes.
#include "process/thread_signals.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>

namespace tavimo {
namespace {

sigset_t ShutdownSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

void Mask(int how) {
  const sigset_t signals = ShutdownSignals();
  pthread_sigmask(how, &signals, nullptr);
}

// The shutdown signals that were not blocked at start; written once, before any thread.
sigset_t unblocked_at_start;

// Runs in the child right after fork(), where only async-signal-safe calls are allowed;
// pthread_sigmask is one.
void UnblockInChild() { pthread_sigmask(SIG_UNBLOCK, &unblocked_at_start, nullptr); }

}  // namespace

void BlockShutdownSignals() { Mask(SIG_BLOCK); }
void UnblockShutdownSignals() { Mask(SIG_UNBLOCK); }

void KeepShutdownSignalsForChildren() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t start;
    pthread_sigmask(SIG_BLOCK, nullptr, &start);
    sigemptyset(&unblocked_at_start);
    for (const int signal : {SIGTERM, SIGINT})
      if (sigismember(&start, signal) == 0) sigaddset(&unblocked_at_start, signal);
    pthread_atfork(nullptr, nullptr, UnblockInChild);
  });
}

}  // namespace tavimo
