// The command line: --directory in both spellings, and one-line errors for anything else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/program/program_folders.h"
#include "app/program/program_options.h"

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

TEST(ProgramOptionsTest, BadOptionsAndValuesAreNamed) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--verbose"}, "tavimo: unknown option: --verbose"},
      {{"--help"}, "tavimo: unknown option: --help"},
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

TEST(ProgramFoldersTest, ExecutableFolderOrConfigFolder) {
  const std::string temp = ::testing::TempDir();
  TProgramFolders folders = FindProgramFolders(temp);
  EXPECT_EQ(folders.ProgramFolder.back(), '/');
  EXPECT_EQ(folders.RecordingFolder, folders.ProgramFolder + "Rec/");

  const std::string config = temp + "program_folders_config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  folders = FindProgramFolders(temp + "no/such/folder");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(folders.ProgramFolder, config + "/tavimo/");
  EXPECT_TRUE(std::filesystem::is_directory(folders.ProgramFolder));
  EXPECT_FALSE(std::filesystem::exists(folders.RecordingFolder));  // made when a recording needs it
}

TEST(ProgramFoldersTest, AnInstalledCopyKeepsItsFilesInTheUsersFolders) {
  // A writable prefix (root's, or a user's own) whose share/ holds the desktop entry.
  namespace fs = std::filesystem;
  const fs::path prefix = fs::path(::testing::TempDir()) / "installed_prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/applications");
  fs::create_directories(prefix / "config");
  const std::string config = (prefix / "config").string();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  TProgramFolders folders = FindProgramFolders((prefix / "bin").string());
  EXPECT_EQ(folders.ProgramFolder, (prefix / "bin").string() + "/");  // no entry: a built copy

  std::FILE* entry = std::fopen((prefix / "share/applications/org.tavimo.Tavimo.desktop").c_str(), "w");
  ASSERT_NE(entry, nullptr);
  std::fclose(entry);
  std::FILE* dirs = std::fopen((config + "/user-dirs.dirs").c_str(), "w");
  ASSERT_NE(dirs, nullptr);
  std::fprintf(dirs, "XDG_MUSIC_DIR=\"%s/Songs\"\n", prefix.c_str());
  std::fclose(dirs);
  folders = FindProgramFolders((prefix / "bin").string());
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(folders.ProgramFolder, config + "/tavimo/");
  EXPECT_EQ(folders.RecordingFolder, (prefix / "Songs/Tavimo/").string());
}

}  // namespace
}  // namespace tavimo
