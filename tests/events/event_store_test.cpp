// SPDX-License-Identifier: GPL-3.0-or-later
// Events.ini on disk: a missing file, the round trip, a failed save that loses nothing, the
// copy kept of content that is no rule, links, leftovers of killed saves, and a FIFO.
#include "events/event_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "events/events_ini.h"
#include "events/events_test_support.h"
#include "fixtures/read_only_folder.h"

namespace tavimo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(EventStore, MissingFileGivesNoRules) {
  TempFolder folder;
  EXPECT_TRUE(LoadEvents(EventsFileName(folder.Path())).empty());
}

TEST(EventStore, SaveThenLoad) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  EXPECT_EQ(file, folder.Path() / "Events.ini");
  TEventClass rule;
  rule.EventName = "a";
  rule.LineBG = -1;
  SaveEvents(file, std::vector<TEventClass>{rule});
  EXPECT_EQ(LoadEvents(file), std::vector<TEventClass>{rule});
  EXPECT_EQ(ReadFile(file), EventsText(std::vector<TEventClass>{rule}));
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(EventStore, NoRulesWriteAnEmptyFileOverTheOld) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  WriteFile(file, "[old]\r\nFrom=NAM\r\n\r\n; kept nowhere\r\n");
  SaveEvents(file, {});
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

// 0 when SaveEvents raised EEventStore naming the file, 1 when it saved, 2 otherwise.
int SaveExpectingFailure(const std::filesystem::path& file) {
  TEventClass rule;
  rule.EventName = "new";
  try {
    SaveEvents(file, std::vector<TEventClass>{rule});
    return 1;
  } catch (const EEventStore& error) {
    return std::string(error.what()).find(file.string()) != std::string::npos ? 0 : 2;
  }
}

TEST(EventStore, FailedSaveLeavesTheOldFileAndSaysWhy) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  const std::string old = "[old]\r\nFrom=NAM\r\n\r\n";
  WriteFile(file, old);
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
  if (geteuid() != 0) {
    EXPECT_EQ(SaveExpectingFailure(file), 0);
  } else {
    // Root writes anywhere: the save runs in a child that has become an ordinary user.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      _exit(SaveExpectingFailure(file));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(EventStore, FailedWriteLeavesTheOldFileAndNoTemporary) {
  // A file size limit stands in for a full disk, for root too: the write fails midway.
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  const std::string old = "[old]\r\n\r\n";
  WriteFile(file, old);
  TEventClass rule;
  rule.EventName = std::string(100, 'n');
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    SaveEvents(file, std::vector<TEventClass>{rule});
  } catch (const EEventStore&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(EventStore, FailedRenameLeavesTheOldFileAndNoTemporary) {
  // Works as root too: a folder in the file's place cannot be renamed over.
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  std::filesystem::create_directory(file);
  WriteFile(file / "inside", "x");
  EXPECT_THROW(SaveEvents(file, {}), EEventStore);
  EXPECT_EQ(ReadFile(file / "inside"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(EventStore, KeepsThePermissionsOfTheOldFile) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  WriteFile(file, "");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  SaveEvents(file, {});
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

TEST(EventStore, NewFileTakesTheUmask) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  const mode_t saved = umask(027);
  SaveEvents(file, {});
  umask(saved);
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

TEST(EventStore, UnreadableFileIsAnError) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  std::filesystem::create_directory(file);  // exists, cannot be read as a file
  EXPECT_THROW(LoadEvents(file), EEventStore);
}

TEST(EventStore, AFifoIsRefusedWithoutWaitingAndNeverWrittenInto) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  // A reader at the other end, as a writer would need; the load does not wait for a writer.
  const int reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TEventStore store(file);
  TEventList rules;
  EXPECT_EQ(store.Load(rules), "イベントを読み込めません: " + file.string() + ": 通常のファイルではありません");
  EXPECT_NE(store.Save(rules), "");
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0);
  close(reader);
  EXPECT_EQ(std::filesystem::status(file).type(), std::filesystem::file_type::fifo);
}

TEST(EventStore, TheStoreLoadsAtStartAndSavesAtTheEnd) {
  TempFolder folder;
  TEventClass stored;
  stored.EventName = "stored";
  SaveEvents(EventsFileName(folder.Path()), std::vector<TEventClass>{stored});
  TEventList rules;
  TEventStore store(EventsFileName(folder.Path()));
  EXPECT_EQ(store.Load(rules), "");
  ASSERT_EQ(rules.Count(), 1);
  EXPECT_EQ(rules.Rule(0), stored);
  TEventClass added;
  added.EventName = "added";
  rules.Add(added);
  EXPECT_EQ(store.Save(rules), "");
  const std::vector<TEventClass> saved = LoadEvents(EventsFileName(folder.Path()));
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1], added);
}

TEST(EventStore, AFileThatCouldNotBeReadIsNeverSavedOver) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  std::filesystem::create_directory(file);
  WriteFile(file / "kept", "x");
  TEventList rules;
  TEventStore store(file);
  EXPECT_NE(store.Load(rules), "");
  TEventClass added;
  added.EventName = "new";
  rules.Add(added);
  const std::string why = store.Save(rules);
  EXPECT_NE(why.find(file.string()), std::string::npos) << why;
  EXPECT_EQ(ReadFile(file / "kept"), "x");
}

TEventClass NamedRule(const char* name) {
  TEventClass rule;
  rule.EventName = name;
  return rule;
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(EventStore, ContentTheSaveWouldNotWriteAgainIsKeptOnceInTheBackup) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("[a]\r\nFrom=NAM\r\n")) utf16 += std::string{c, '\0'};
  static constexpr char kElf[] = "\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE";
  const Case cases[] = {
      {"binary garbage", std::string(kElf, sizeof kElf - 1)},
      {"another encoding", utf16},
      {"one long line", std::string(1 << 20, 'x')},
      {"a comment", "; mine\r\n[a]\r\n" + EventsText({{NamedRule("a")}}).substr(5)},
      {"line feeds only", "[a]\nFrom=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto file = EventsFileName(folder.Path());
    WriteFile(file, c.text);
    TEventList rules;
    TEventStore store(file);
    const std::string said = store.Load(rules);
    EXPECT_NE(said.find(BackupFileName(file).string()), std::string::npos) << said;
    EXPECT_EQ(BackupFileName(file), folder.Path() / "Events.ini.bak");
    rules.Add(NamedRule("new"));
    EXPECT_NE(store.Save(rules).find("Events.ini.bak"), std::string::npos);
    EXPECT_EQ(ReadFile(BackupFileName(file)), c.text);
    EXPECT_EQ(ReadFile(file), EventsText(rules.Rules()));
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
    // The file is now canonical: the next start keeps nothing more.
    TEventStore next(file);
    EXPECT_EQ(next.Load(rules), "");
    WriteFile(BackupFileName(file), "older");
    EXPECT_EQ(next.Save(rules), "");
    EXPECT_EQ(ReadFile(BackupFileName(file)), "older");
  }
}

TEST(EventStore, CanonicalOrEmptyFilesAreSavedOverWithoutABackup) {
  for (const std::string& text : {std::string(), EventsText({{NamedRule("a"), NamedRule("b")}})}) {
    TempFolder folder;
    const auto file = EventsFileName(folder.Path());
    WriteFile(file, text);
    TEventList rules;
    TEventStore store(file);
    EXPECT_EQ(store.Load(rules), "");
    rules.Add(NamedRule("c"));
    EXPECT_EQ(store.Save(rules), "");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
  }
}

TEST(EventStore, ALinkedFileIsWrittenThroughTheLink) {
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative link" : "absolute link");
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "program");
    std::filesystem::create_directory(folder.Path() / "dotfiles");
    const auto target = folder.Path() / "dotfiles" / "tavimo-events.ini";
    const auto file = EventsFileName(folder.Path() / "program");
    WriteFile(target, EventsText({{NamedRule("old")}}));
    std::filesystem::create_symlink(relative ? "../dotfiles/tavimo-events.ini" : target.string(),
                                    file);
    EXPECT_EQ(FileWrittenFor(file),
              relative ? folder.Path() / "program/../dotfiles/tavimo-events.ini" : target);
    TEventList rules;
    TEventStore store(file);
    EXPECT_EQ(store.Load(rules), "");
    rules.Add(NamedRule("new"));
    EXPECT_EQ(store.Save(rules), "");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadFile(target), EventsText(rules.Rules()));
    EXPECT_EQ(EntriesIn(folder.Path() / "program"), 1u);
    EXPECT_EQ(EntriesIn(folder.Path() / "dotfiles"), 1u);
  }
}

TEST(EventStore, ADanglingLinkGetsItsTargetWritten) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  std::filesystem::create_symlink("elsewhere.ini", file);
  SaveEvents(file, std::vector<TEventClass>{NamedRule("a")});
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadFile(folder.Path() / "elsewhere.ini"), EventsText({{NamedRule("a")}}));
}

TEST(EventStore, TheNextStartRemovesTemporariesOfKilledSavesOnly) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  const char* removed[] = {"Events.ini.tavimo-save-aB3xYz", "Events.ini.tavimo-save-000000",
                           "Events.ini.bak.tavimo-save-Qq7Rr8"};
  // The user's own files beside it, whatever they look like.
  const char* kept[] = {"Events.ini.bak",
                        "Events.ini.backup",
                        "Events.ini.aB3xYz",
                        "Events.ini.tavimo-save-aB3xY",
                        "Events.ini.tavimo-save-aB3xYz7",
                        "Events.ini.tavimo-save-ab-xyz",
                        "Events.initavimo-save-aB3xYz",
                        "events.ini.tavimo-save-aB3xYz",
                        "Other.ini.tavimo-save-aB3xYz",
                        "Events.ini.bak.tavimo-save-Qq7Rr"};
  for (const char* name : removed) WriteFile(folder.Path() / name, "[half");
  for (const char* name : kept) WriteFile(folder.Path() / name, "x");
  std::filesystem::create_directory(folder.Path() / "Events.ini.tavimo-save-folder");
  WriteFile(folder.Path() / "outside", "x");
  std::filesystem::create_symlink("outside", folder.Path() / "Events.ini.tavimo-save-linked");
  TEventList rules;
  TEventStore store(file);
  EXPECT_EQ(store.Load(rules), "");
  for (const char* name : removed)
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / name)) << name;
  for (const char* name : kept) EXPECT_EQ(ReadFile(folder.Path() / name), "x") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "Events.ini.tavimo-save-folder"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "Events.ini.tavimo-save-linked"));
  EXPECT_EQ(ReadFile(folder.Path() / "outside"), "x");
}

// The start knows whether the end's save can work: a folder that takes files says nothing
// and keeps nothing of the probe; a missing folder, or a read-only one, is named with the
// system's reason.
TEST(EventStore, TheStartSaysWhenTheSaveCannotWork) {
  TempFolder folder;
  const auto file = EventsFileName(folder.Path());
  EXPECT_EQ(TEventStore(file).SaveProblem(), "");
  EXPECT_EQ(EntriesIn(folder.Path()), 0u);

  const auto missing = EventsFileName(folder.Path() / "missing");
  const std::string said = TEventStore(missing).SaveProblem();
  EXPECT_TRUE(said.starts_with("イベントの変更は保存されません（" + missing.parent_path().string() + " ")) << said;
  EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;

  // A folder in place of the file: its Load keeps it, and there is nothing more to say.
  const auto kept = EventsFileName(folder.Path() / "kept");
  std::filesystem::create_directories(kept);
  TEventList rules;
  TEventStore keeping(kept);
  keeping.Load(rules);
  EXPECT_EQ(keeping.SaveProblem(), "");

  // A folder that takes no file (for root a read-only file system: modes do not stop root).
  const std::filesystem::path locked = folder.Path() / "locked";
  std::filesystem::create_directory(locked);
  const fixtures::ReadOnlyFolder read_only(locked, {});
  if (!read_only.Unavailable().empty()) GTEST_SKIP() << read_only.Unavailable();
  const auto locked_file = EventsFileName(locked);
  TEventStore store(locked_file);
  store.Load(rules);
  const std::string refused = store.SaveProblem();
  EXPECT_TRUE(refused.starts_with("イベントの変更は保存されません（" + locked.string() + " ")) << refused;
  EXPECT_NE(refused.find(geteuid() == 0 ? "Read-only file system" : "Permission denied"), std::string::npos)
      << refused;
  EXPECT_TRUE(refused.ends_with(locked_file.string())) << refused;
}

}  // namespace
}  // namespace tavimo
