// One copy per program folder: a later copy cannot claim it and raises the first; a lock
// left by a copy that died is taken over.
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <filesystem>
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
  EXPECT_TRUE(raised.wait(5000));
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

TEST(SingleInstanceTest, NoCopyToRaiseIsReportedInTime) {
  TSingleInstance lone(FreshFolder("single_instance_lone"));
  EXPECT_FALSE(lone.RaiseRunning(300));
}

}  // namespace
}  // namespace tavimo
