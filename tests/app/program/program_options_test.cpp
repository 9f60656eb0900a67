// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --directory in both spellings, --help and --version, and one-line errors
// for anything else; the folders of the user's files with a fake home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "app/program/program_folders.h"
#include "app/program/program_options.h"
#include "fixtures/child_process.h"

namespace tavimo {
namespace {

TEST(ProgramOptionsTest, DefaultAndDirectory) {
  std::string error;
  auto options = ParseProgramOptions({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->Directory, kDefaultDirectory);
  EXPECT_EQ(options->HeadlineUrl(), std::string(kDefaultDirectory) + "/stats/list.v2.zdat");

  options = ParseProgramOptions({"--directory", "http://127.0.0.1:8080"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->HeadlineUrl(), "http://127.0.0.1:8080/stats/list.v2.zdat");
  EXPECT_EQ(options->TopPageUrl(), "http://127.0.0.1:8080/");
  options = ParseProgramOptions({"--directory=http://mirror.example.jp"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->Directory, "http://mirror.example.jp");
}

TEST(ProgramOptionsTest, HelpAndVersionEndTheParse) {
  const struct {
    std::vector<std::string> arguments;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"--directory", "http://a.jp", "--help", "--bad"}, true, false},
      {{"--version", "--help"}, false, true},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto options = ParseProgramOptions(c.arguments, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->Help, c.help);
    EXPECT_EQ(options->Version, c.version);
  }
  std::string error;
  EXPECT_FALSE(ParseProgramOptions({"--bad", "--help"}, error));  // what comes first counts
  const std::string usage = UsageText();
  for (const char* part : {"--directory http://HOST[:PORT]", "--help", "--version", kDefaultDirectory})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

TEST(ProgramOptionsTest, BadOptionsAndValuesAreNamed) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--verbose"}, "tavimo: unknown option: --verbose"},
      {{"--hel"}, "tavimo: unknown option: --hel"},
      {{"--version=1"}, "tavimo: unknown option: --version=1"},
      {{"-platform", "xcb"}, "tavimo: unknown option: -platform"},
      {{"--directory"}, "tavimo: --directory needs a value (http://HOST[:PORT])"},
      {{"--directory", "https://a.jp"},
       "tavimo: malformed --directory value: \"https://a.jp\" (expected http://HOST[:PORT])"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseProgramOptions(c.arguments, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(ProgramOptionsTest, DirectoryAddresses) {
  for (const char* good : {"http://a", "http://yp.example.jp", "http://127.0.0.1:1",
                           "http://host:65535", "http://my-host.jp:8000"})
    EXPECT_TRUE(IsDirectoryAddress(good)) << good;
  for (const char* bad : {"", "http://", "a.jp", "ftp://a.jp", "http://a.jp/", "http://a.jp/x",
                          "http://a.jp:", "http://a.jp:0", "http://a.jp:65536", "http://a.jp:8x",
                          "http://user@a.jp", "http://a.jp?x", "http://a b", "http://-a.jp",
                          "http://a.jp:123456"})
    EXPECT_FALSE(IsDirectoryAddress(bad)) << bad;
}

// A fake home with XDG variables of its own, put back at the end of the test.
class ProgramFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    Reset();
  }
  // An empty root with an empty home, no XDG variable set.
  void Reset() {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home");
    setenv("HOME", (root_ / "home").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) unsetenv(name);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(root_);
  }
  std::string Path(const char* relative) const { return (root_ / relative).string(); }
  void Touch(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "";
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      files.push_back(std::filesystem::relative(entry.path(), root_).string());
    std::sort(files.begin(), files.end());
    return files;
  }

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                               "XDG_DATA_HOME"};
  // A folder of its own: the test programs' cases run side by side.
  const fixtures::TemporaryFolder folder_;
  const std::filesystem::path root_ = std::filesystem::path(folder_.Path()) / "program_folders";
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProgramFoldersTest, TheUsersFoldersUnlessTheCopyIsPortable) {
  const struct {
    const char* beside;   // a file put beside the executable, or ""
    bool xdg_variables;   // XDG_CONFIG_HOME and XDG_STATE_HOME set (else relative ones)
    const char* program;  // then the expected folders, under the test's root
    const char* history;
    const char* recordings;
  } cases[] = {
      {"", false, "home/.config/tavimo/", "home/.local/state/tavimo/history.tsv", "home/Music/Tavimo/"},
      {"", true, "config/tavimo/", "state/tavimo/history.tsv", "home/Music/Tavimo/"},
      {"portable", true, "bin/", "bin/history.tsv", "bin/Rec/"},
      {"Events.ini", true, "bin/", "bin/history.tsv", "bin/Rec/"},  // an older copy's rules
      {"Settings.ini", false, "home/.config/tavimo/", "home/.local/state/tavimo/history.tsv",
       "home/Music/Tavimo/"},
  };
  for (const auto& c : cases) {
    Reset();
    if (c.xdg_variables) {
      setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
      setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
    } else {
      setenv("XDG_CONFIG_HOME", "config", 1);  // relative: ignored
      setenv("XDG_STATE_HOME", "", 1);
    }
    std::filesystem::create_directories(Path("bin"));
    if (c.beside[0] != '\0') Touch(Path("bin/") + c.beside);
    const std::vector<std::string> before = Files();
    const TProgramFolders folders = LocateProgramFolders(Path("bin"));
    EXPECT_EQ(folders.ProgramFolder, Path(c.program)) << c.beside;
    EXPECT_EQ(folders.HistoryFile, Path(c.history)) << c.beside;
    EXPECT_EQ(folders.RecordingFolder, Path(c.recordings)) << c.beside;
    EXPECT_EQ(folders.Portable, std::string(c.program) == "bin/") << c.beside;
    EXPECT_EQ(Files(), before) << c.beside;  // nothing is made by looking
  }
}

TEST_F(ProgramFoldersTest, TheMusicFolderOfUserDirs) {
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  Touch(Path("config/user-dirs.dirs"));
  std::ofstream(Path("config/user-dirs.dirs")) << "XDG_MUSIC_DIR=\"$HOME/Songs\"\n";
  EXPECT_EQ(LocateProgramFolders(Path("bin")).RecordingFolder, Path("home/Songs/Tavimo/"));
}

TEST_F(ProgramFoldersTest, AnInstalledCopyKeepsItsFilesInTheUsersFolders) {
  // A writable prefix whose share/ holds the desktop entry, as a user's own ~/.local.
  std::filesystem::create_directories(Path("prefix/bin"));
  Touch(Path("prefix/share/applications/org.tavimo.Tavimo.desktop"));
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  const TProgramFolders folders = LocateProgramFolders(Path("prefix/bin"));
  EXPECT_EQ(folders.ProgramFolder, Path("config/tavimo/"));
  EXPECT_FALSE(folders.Portable);
}

TEST_F(ProgramFoldersTest, TheRunningCopyMakesTheFoldersItSavesIn) {
  // The test program's own folder holds neither "portable" nor an Events.ini.
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
  TProgramFolders folders = FindProgramFolders(TProgramOptions{});
  EXPECT_EQ(folders.ProgramFolder, Path("config/tavimo/"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("config/tavimo")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("state/tavimo")));
  EXPECT_FALSE(std::filesystem::exists(folders.RecordingFolder));  // made when a recording needs it
  EXPECT_EQ(ProgramFolderNotice(folders), "設定ファイルの場所: " + Path("config/tavimo/"));

  TProgramOptions options;
  options.PortableFolder = Path("portable copy");
  folders = FindProgramFolders(options);
  EXPECT_EQ(folders.ProgramFolder, Path("portable copy/"));
  EXPECT_EQ(folders.HistoryFile, Path("portable copy/history.tsv"));
  EXPECT_EQ(folders.RecordingFolder, Path("portable copy/Rec/"));
}

}  // namespace
}  // namespace tavimo
