// SPDX-License-Identifier: GPL-3.0-or-later
// history.tsv: entries read back as written, tabs and line breaks in values made spaces,
// the oldest lines dropped past the limit (the file rewritten whole, a link's target), a
// folder that cannot be written named in the error with the history kept, a FIFO refused
// without waiting, an append past the file size limit cut back, a read of the tail only, and
// lines of older copies without TIMS.
#include "app/notices/on_air_history.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "fixtures/child_process.h"

namespace tavimo {
namespace {

TOnAirEntry Entry(int n) {
  const std::string i = std::to_string(n);
  return {"2026-12-24 10:00:0" + i, "rule" + i, "局" + i, "ジャンル" + i, "DJ" + i, "key" + i,
          "26/12/24 0" + i + ":00:00"};
}

// What the merge's end and the user-interface thread do: add, then write.
std::string Append(TOnAirHistory& history, std::vector<TOnAirEntry> entries) {
  history.Add(std::move(entries));
  return history.Write();
}

std::string Line(const TOnAirEntry& entry) {
  return entry.Time + '\t' + entry.Rule + '\t' + entry.Name + '\t' + entry.Genre + '\t' + entry.Dj +
         '\t' + entry.Key + '\t' + entry.Tims + '\n';
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(OnAirHistoryTest, EntriesReadBackAsWrittenWithTabsBetween) {
  fixtures::TemporaryFolder folder;
  TOnAirHistory history(folder.Path() + "/history.tsv");
  EXPECT_TRUE(history.Read().empty());  // no file yet
  ASSERT_EQ(Append(history, {Entry(1), Entry(2)}), "");
  ASSERT_EQ(Append(history, {Entry(3)}), "");
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(1), Entry(2), Entry(3)}));
  const std::string text = FileText(history.Path());
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "2026-12-24 10:00:01\trule1\t局1\tジャンル1\tDJ1\tkey1\t26/12/24 01:00:00\n");

  TOnAirEntry awkward = Entry(4);
  awkward.Name = "a\tb\nc\r";
  ASSERT_EQ(Append(history, {awkward}), "");
  EXPECT_EQ(history.Read().back().Name, "a b c ");
  EXPECT_EQ(history.Read().size(), 4u);
}

TEST(OnAirHistoryTest, LinesWithoutTimsFromOlderCopiesStillRead) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  {
    std::ofstream earlier(path);
    earlier << "2026-12-24 10:00:00\told\t局\tジャンル\tDJ\tkey0\n"  // an older copy's line
            << "too\tfew\tfields\n"
            << "a\tb\tc\td\te\tf\tg\th\n";  // too many
  }
  TOnAirHistory history(path);
  ASSERT_EQ(Append(history, {Entry(1)}), "");
  EXPECT_EQ(history.Read(),
            (std::vector<TOnAirEntry>{{"2026-12-24 10:00:00", "old", "局", "ジャンル", "DJ", "key0", ""},
                                      Entry(1)}));
}

TEST(OnAirHistoryTest, PastTheLimitTheOldestLinesGo) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  {
    std::ofstream earlier(path);  // a file left by an earlier run, with a stray line
    earlier << "not an entry\n";
  }
  TOnAirHistory history(path, 3);
  ASSERT_EQ(Append(history, {Entry(1), Entry(2)}), "");
  ASSERT_EQ(Append(history, {Entry(3), Entry(4)}), "");
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(2), Entry(3), Entry(4)}));
  ASSERT_EQ(Append(history, {Entry(5)}), "");
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(3), Entry(4), Entry(5)}));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(OnAirHistoryTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  fixtures::TemporaryFolder folder;
  { std::ofstream not_a_folder(folder.Path() + "/file"); }
  // A program folder that is a file: nothing can be made in it, by root neither.
  const std::string path = folder.Path() + "/file/history.tsv";
  for (const std::size_t limit : {std::size_t{10}, std::size_t{0}}) {  // appending, and rewriting
    TOnAirHistory history(path, limit);
    const std::string failure = Append(history, {Entry(1)});
    EXPECT_EQ(failure.rfind("放送履歴を書き込めません：" + path, 0), 0u) << failure;
    EXPECT_NE(failure.find("（Not a directory）"), std::string::npos) << failure;
  }
}

// Runs `call` with a bound; past it the FIFO gets both ends, which frees a blocked open or
// read, and the test fails instead of hanging.
template <typename Call>
auto Bounded(const std::string& fifo, Call call) {
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on " << fifo;
    const int both_ends = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (both_ends >= 0) {
      [[maybe_unused]] const ssize_t n = write(both_ends, "\n", 1);
      close(both_ends);
    }
  }
  return result.get();
}

TEST(OnAirHistoryTest, AFifoIsRefusedWithoutWaitingForAnyOtherEnd) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  TOnAirHistory history(path);
  EXPECT_TRUE(Bounded(path, [&] { return history.Read(); }).empty());
  const std::string failure = Bounded(path, [&] { return Append(history, {Entry(1)}); });
  EXPECT_EQ(failure, "放送履歴を書き込めません：" + path + "（通常のファイルではありません）");
  // Also with a reader at the other end, where the open itself would succeed.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Bounded(path, [&] { return Append(history, {Entry(2)}); }), failure);
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0);  // nothing went into it
  close(reader);
}

TEST(OnAirHistoryTest, ATrimWritesThroughALinkToItsTarget) {
  fixtures::TemporaryFolder folder;
  std::filesystem::create_directory(folder.Path() + "/kept");
  const std::string target = folder.Path() + "/kept/history.tsv";
  const std::string link = folder.Path() + "/history.tsv";
  std::filesystem::create_symlink("kept/history.tsv", link);
  TOnAirHistory history(link, 2);
  ASSERT_EQ(Append(history, {Entry(1), Entry(2)}), "");
  ASSERT_EQ(Append(history, {Entry(3)}), "");  // past the limit: rewritten
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FileText(target), Line(Entry(2)) + Line(Entry(3)));
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(2), Entry(3)}));
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST(OnAirHistoryTest, OnlyTheTailWithinTheByteBoundIsRead) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  {
    std::ofstream file(path, std::ios::binary);
    file << Line(Entry(1));
    file << std::string(100000, 'x') << '\n';  // a line no entry, longer than the bound
    file << Line(Entry(2)) << Line(Entry(3));
  }
  constexpr std::size_t kBound = 1000;
  TOnAirHistory history(path, TOnAirHistory::kMaxLines, kBound);
  // Entry 1 lies before the bound, and the line the window starts inside of is no entry.
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(2), Entry(3)}));
  // The next write finds the file past its bound and keeps the tail alone.
  ASSERT_EQ(Append(history, {Entry(4)}), "");
  EXPECT_EQ(FileText(path), Line(Entry(2)) + Line(Entry(3)) + Line(Entry(4)));
  // A window that starts just after a line break loses no whole line.
  const std::string kept = FileText(path);
  TOnAirHistory exact(path, TOnAirHistory::kMaxLines, kept.size() - Line(Entry(2)).size());
  EXPECT_EQ(exact.Read(), (std::vector<TOnAirEntry>{Entry(3), Entry(4)}));
}

TEST(OnAirHistoryTest, AnAppendPastTheFileSizeLimitIsCutBackToTheOldLength) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  TOnAirHistory history(path);
  ASSERT_EQ(Append(history, {Entry(1)}), "");
  const std::string before = FileText(path);
  // In a child, where the limit and the ignored SIGXFSZ harm nothing else: room for part of
  // a line, so the write stops within it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = before.size() + 10;
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &bound) != 0) _exit(2);
    const std::string failure = Append(history, {Entry(2), Entry(3)});
    _exit(failure.rfind("放送履歴を書き込めません：" + path + "（", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the append did not fail as it should";
  EXPECT_EQ(FileText(path), before);
  ASSERT_EQ(Append(history, {Entry(4)}), "");  // a whole line, joined to nothing
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(1), Entry(4)}));
}

TEST(OnAirHistoryTest, WhatWasAddedIsWrittenAtTheEndIfNoWriteCame) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  {
    TOnAirHistory history(path);
    history.Add({Entry(1)});
    EXPECT_TRUE(history.Read().empty());  // added, not yet written
  }
  EXPECT_EQ(TOnAirHistory(path).Read(), std::vector<TOnAirEntry>{Entry(1)});
}

}  // namespace
}  // namespace tavimo
