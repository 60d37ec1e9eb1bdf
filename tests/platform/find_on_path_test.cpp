// Finding ffmpeg on $PATH as a shell would: entries in order, an empty entry
// standing for the current directory, only executable regular files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/capture/ffmpeg_output.h"

namespace {

// Runs FindOnPath against a small tree in a fresh temporary directory, with each test pointing
// PATH where it needs it. The fixture keeps PATH and the working directory before a test changes
// them and puts both back afterwards, because they belong to the whole process and later tests
// would otherwise see them.
class FindOnPathTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/oxlin-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* path = getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    ASSERT_NE(getcwd(savedCwd_, sizeof savedCwd_), nullptr);
    for (const char* sub : {"/a", "/b"}) mkdir((dir_ + sub).c_str(), 0700);
    Make("/b/tool", 0700);
    Make("/a/plain", 0600);  // not executable
    Make("/b/plain", 0700);
    Make("/here", 0700);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    ASSERT_EQ(chdir(savedCwd_), 0);
    for (const char* file : {"/b/tool", "/a/plain", "/b/plain", "/here"}) unlink((dir_ + file).c_str());
    rmdir((dir_ + "/a").c_str());
    rmdir((dir_ + "/b").c_str());
    rmdir(dir_.c_str());
  }
  void Make(const std::string& name, mode_t mode) {
    std::ofstream(dir_ + name) << "#!/bin/sh\n";
    // A file created through ofstream has no execute permission, so the mode is set once it
    // exists.
    chmod((dir_ + name).c_str(), mode);
  }
  std::string dir_;
  std::string savedPath_;
  char savedCwd_[4096];
};

TEST_F(FindOnPathTest, TakesTheFirstExecutableInPathOrder) {
  setenv("PATH", (dir_ + "/a:" + dir_ + "/b").c_str(), 1);
  EXPECT_EQ(FindOnPath("tool"), dir_ + "/b/tool");
  EXPECT_EQ(FindOnPath("plain"), dir_ + "/b/plain") << "skips the file that is not executable";
  EXPECT_EQ(FindOnPath("missing"), "");
  EXPECT_EQ(FindOnPath("a"), "") << "a directory is not a program";
}

TEST_F(FindOnPathTest, AnEmptyEntryIsTheCurrentDirectory) {
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // The empty entry stands first, last and between two colons.
  for (const char* path : {":/nonexistent", "/nonexistent:", "/nonexistent::/x"}) {
    setenv("PATH", path, 1);
    EXPECT_EQ(FindOnPath("here"), "./here") << path;
  }
  // The working directory still holds an executable "here", so the empty answer shows that it is
  // not searched without an empty entry.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(FindOnPath("here"), "");
}

}  // namespace
