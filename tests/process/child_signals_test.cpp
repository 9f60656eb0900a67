// SPDX-License-Identifier: GPL-3.0-or-later
// Children of a thread that blocks the shutdown signals: a fork() and exec, as GLib's
// g_spawn starts its children, gives a program whose SigBlk (read by the
// child itself from /proc/self/status) has SIGTERM and SIGINT clear, and keeps any other
// signal the thread blocked.
#include "process/thread_signals.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

namespace tavimo {
namespace {

std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

// SigBlk of `cat /proc/self/status` forked and executed on the calling thread.
std::uint64_t ChildSigBlk() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return ~std::uint64_t{0};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    execl("/bin/cat", "cat", "/proc/self/status", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  std::string status;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) status.append(buffer, got);
  close(pipe_fds[0]);
  int code = 0;
  waitpid(child, &code, 0);
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  return ~std::uint64_t{0};
}

TEST(ChildSignalsTest, ChildrenOfABlockingThreadCanBeStopped) {
  // The start mask: the shutdown signals open, as a program started from a shell has them.
  UnblockShutdownSignals();
  KeepShutdownSignalsForChildren();
  std::uint64_t thread_child = 0;
  std::uint64_t main_child = 0;
  std::thread worker([&] {
    BlockShutdownSignals();
    sigset_t other;
    sigemptyset(&other);
    sigaddset(&other, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &other, nullptr);
    thread_child = ChildSigBlk();
    sigset_t mine;
    pthread_sigmask(SIG_BLOCK, nullptr, &mine);
    EXPECT_EQ(sigismember(&mine, SIGTERM), 1);  // the thread itself keeps its block
  });
  worker.join();
  main_child = ChildSigBlk();
  EXPECT_EQ(thread_child & (Bit(SIGTERM) | Bit(SIGINT)), 0u) << std::hex << thread_child;
  EXPECT_EQ(thread_child & Bit(SIGUSR2), Bit(SIGUSR2)) << std::hex << thread_child;
  EXPECT_EQ(main_child & (Bit(SIGTERM) | Bit(SIGINT)), 0u) << std::hex << main_child;
}

// In a process of its own, started afresh (the threadsafe style executes the test program
// again), so that its start mask is its own.
int BlockedAtStartCase() {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  UnblockShutdownSignals();
  pthread_sigmask(SIG_BLOCK, &term, nullptr);  // the start mask: SIGTERM blocked, SIGINT open
  KeepShutdownSignalsForChildren();
  std::uint64_t blocked = 0;
  std::thread worker([&] {
    BlockShutdownSignals();
    blocked = ChildSigBlk();
  });
  worker.join();
  return (blocked & Bit(SIGTERM)) != 0 && (blocked & Bit(SIGINT)) == 0 ? 0 : 1;
}

TEST(ChildSignalsTest, ASignalBlockedAtStartStaysBlockedInChildren) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(BlockedAtStartCase()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavimo
