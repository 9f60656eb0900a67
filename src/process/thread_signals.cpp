// The signal mask of a thread.
#include "process/thread_signals.h"

#include <pthread.h>
#include <signal.h>

namespace tavimo {
namespace {

void Mask(int how) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(how, &signals, nullptr);
}

}  // namespace

void BlockShutdownSignals() { Mask(SIG_BLOCK); }
void UnblockShutdownSignals() { Mask(SIG_UNBLOCK); }

}  // namespace tavimo
