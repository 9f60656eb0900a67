// history.tsv: entries read back as written, tabs and line breaks in values made spaces,
// the oldest lines dropped past the limit (the file rewritten whole), and a folder that
// cannot be written named in the error with the history kept.
#include "app/notices/on_air_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/child_process.h"

namespace tavimo {
namespace {

TOnAirEntry Entry(int n) {
  const std::string i = std::to_string(n);
  return {"2026-12-24 10:00:0" + i, "rule" + i, "局" + i, "ジャンル" + i, "DJ" + i, "key" + i};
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
  ASSERT_EQ(history.Append({Entry(1), Entry(2)}), "");
  ASSERT_EQ(history.Append({Entry(3)}), "");
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(1), Entry(2), Entry(3)}));
  const std::string text = FileText(history.Path());
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "2026-12-24 10:00:01\trule1\t局1\tジャンル1\tDJ1\tkey1\n");

  TOnAirEntry awkward = Entry(4);
  awkward.Name = "a\tb\nc\r";
  ASSERT_EQ(history.Append({awkward}), "");
  EXPECT_EQ(history.Read().back().Name, "a b c ");
  EXPECT_EQ(history.Read().size(), 4u);
}

TEST(OnAirHistoryTest, PastTheLimitTheOldestLinesGo) {
  fixtures::TemporaryFolder folder;
  const std::string path = folder.Path() + "/history.tsv";
  {
    std::ofstream earlier(path);  // a file left by an earlier run, with a stray line
    earlier << "not an entry\n";
  }
  TOnAirHistory history(path, 3);
  ASSERT_EQ(history.Append({Entry(1), Entry(2)}), "");
  ASSERT_EQ(history.Append({Entry(3), Entry(4)}), "");
  EXPECT_EQ(history.Read(), (std::vector<TOnAirEntry>{Entry(2), Entry(3), Entry(4)}));
  ASSERT_EQ(history.Append({Entry(5)}), "");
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
    const std::string failure = history.Append({Entry(1)});
    EXPECT_EQ(failure.rfind("放送履歴を書き込めません：" + path, 0), 0u) << failure;
    EXPECT_NE(failure.find("（Not a directory）"), std::string::npos) << failure;
  }
}

}  // namespace
}  // namespace tavimo
