// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per program folder: a later copy cannot claim it and raises the first; a lock
// left by a copy that died is taken over; a start while the first ends waits and claims.
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tavimo {
namespace {

std::string FreshFolder(const char* name) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string() + "/";
}

TEST(SingleInstanceTest, ALaterCopyRaisesTheFirstAndCannotClaim) {
  const std::string folder = FreshFolder("single_instance_later");
  TSingleInstance first(folder);
  ASSERT_TRUE(first.Claim());
  QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);

  TSingleInstance later(folder);
  EXPECT_FALSE(later.Claim());
  EXPECT_TRUE(later.RaiseRunning());
  // The first has answered that it was raised by the time RaiseRunning returns.
  EXPECT_TRUE(raised.count() == 1 || raised.wait(5000));
  EXPECT_EQ(raised.count(), 1);

  // Another folder is another copy's.
  TSingleInstance elsewhere(FreshFolder("single_instance_elsewhere"));
  EXPECT_TRUE(elsewhere.Claim());
}

TEST(SingleInstanceTest, TheFolderIsFreeOnceTheFirstHasEnded) {
  const std::string folder = FreshFolder("single_instance_ended");
  {
    TSingleInstance first(folder);
    ASSERT_TRUE(first.Claim());
  }
  TSingleInstance next(folder);
  EXPECT_TRUE(next.Claim());
}

TEST(SingleInstanceTest, ALockLeftByACopyThatDiedIsTakenOver) {
  const std::string folder = FreshFolder("single_instance_died");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // The lock file of a copy whose process is gone, in the form QLockFile writes.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  std::FILE* lock = std::fopen((folder + "tavimo.lock").c_str(), "w");
  ASSERT_NE(lock, nullptr);
  std::fprintf(lock, "%d\n%s\n%s\n", static_cast<int>(child), "app_tests", host);
  std::fclose(lock);

  TSingleInstance next(folder);
  EXPECT_TRUE(next.Claim());
  EXPECT_FALSE(TSingleInstance(folder).Claim());
}

// The first copy has begun its end: it raises nothing more, and a start waits until the
// folder is free (or gives up in time), claims it and then answers the next start itself.
TEST(SingleInstanceTest, AStartWhileTheFirstEndsWaitsForTheFolderAndClaimsIt) {
  using Start = TSingleInstance::Start;
  const std::string folder = FreshFolder("single_instance_ending");
  auto first = std::make_unique<TSingleInstance>(folder);
  ASSERT_TRUE(first->Claim());
  QSignalSpy raised(first.get(), &TSingleInstance::RaiseRequested);
  EXPECT_EQ(TSingleInstance(folder).ClaimOrRaise(), Start::Raised);  // while it runs
  EXPECT_EQ(raised.count(), 1);

  first->StopAnswering();
  TSingleInstance later(folder);
  EXPECT_FALSE(later.RaiseRunning(300));
  EXPECT_EQ(later.ClaimOrRaise(300), Start::NoAnswer);
  QTimer::singleShot(1000, [&first] { first.reset(); });  // its end is over
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(later.ClaimOrRaise(), Start::Claimed);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(900));
  EXPECT_EQ(raised.count(), 1);

  QSignalSpy raised_later(&later, &TSingleInstance::RaiseRequested);
  EXPECT_EQ(TSingleInstance(folder).ClaimOrRaise(), Start::Raised);
  EXPECT_EQ(raised_later.count(), 1);
}

TEST(SingleInstanceTest, NoCopyToRaiseIsReportedInTime) {
  TSingleInstance lone(FreshFolder("single_instance_lone"));
  EXPECT_FALSE(lone.RaiseRunning(300));
}

}  // namespace
}  // namespace tavimo
