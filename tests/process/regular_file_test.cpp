// SPDX-License-Identifier: GPL-3.0-or-later
// Only regular files open, and none waits: a FIFO with or without another end, a folder, a
// device and a missing path give their errors at once; a regular file opens blocking again.
#include "process/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavimo {
namespace {

class RegularFileTest : public ::testing::Test {
 protected:
  RegularFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "regular-file-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~RegularFileTest() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(RegularFileTest, OnlyARegularFileOpensAndNothingWaits) {
  const std::string regular = folder_ + "/regular", fifo = folder_ + "/fifo";
  {
    const TFileDescriptor made(open(regular.c_str(), O_WRONLY | O_CREAT, 0600));
    ASSERT_TRUE(made);
    ASSERT_EQ(write(made.Get(), "abc", 3), 3);
  }
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string path;
    int flags;
    int error;
  } cases[] = {
      {"regular, read", regular, O_RDONLY, 0},
      {"regular, appended", regular, O_WRONLY | O_APPEND, 0},
      {"made", folder_ + "/new", O_WRONLY | O_CREAT, 0},
      {"missing", folder_ + "/none", O_RDONLY, ENOENT},
      {"folder", folder_, O_RDONLY, EISDIR},
      {"FIFO, read", fifo, O_RDONLY, kNotRegularFile},
      {"FIFO, written without a reader", fifo, O_WRONLY | O_APPEND | O_CREAT, kNotRegularFile},
      {"device", "/dev/null", O_RDONLY, kNotRegularFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int error = 12345;
    const TFileDescriptor file = OpenRegularFile(c.path, c.flags, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(static_cast<bool>(file), c.error == 0);
    if (file) {
      EXPECT_EQ(fcntl(file.Get(), F_GETFL) & O_NONBLOCK, 0);  // blocking again for normal use
      EXPECT_NE(fcntl(file.Get(), F_GETFD) & FD_CLOEXEC, 0);
    }
  }
  // With a reader the FIFO's writing open succeeds; the check on the descriptor refuses it.
  const TFileDescriptor reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  int error = 0;
  EXPECT_FALSE(OpenRegularFile(fifo, O_WRONLY, error));
  EXPECT_EQ(error, kNotRegularFile);
  EXPECT_EQ(FileErrorText(kNotRegularFile), "通常のファイルではありません");
  EXPECT_EQ(FileErrorText(ENOENT), "No such file or directory");

  std::string text = "<";
  const TFileDescriptor file = OpenRegularFile(regular, O_RDONLY, error);
  ASSERT_TRUE(ReadToEnd(file.Get(), text, error));
  EXPECT_EQ(text, "<abc");
}

}  // namespace
}  // namespace tavimo
