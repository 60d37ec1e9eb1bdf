// Drive C's directories left by runs that were killed: the next run removes
// them, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/directory_entries.h"

namespace {

// The user nobody, for a directory of another user.
constexpr uid_t kNobody = 65534;

// A parent directory of its own for the drives, through TMPDIR.
class StaleDrives : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/stale-drives-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    parent_ = pattern;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* value = std::getenv(variable);
      saved_.emplace_back(variable, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", parent_.c_str(), 1);
  }
  void TearDown() override {
    DosDriveRemove();
    RemoveTree(parent_);
    for (const auto& [variable, value] : saved_) {
      if (value) {
        setenv(variable.c_str(), value->c_str(), 1);
      } else {
        unsetenv(variable.c_str());
      }
    }
  }
  // A directory as a killed run leaves it: its marker, a mesh file, no lock.
  std::string LeftOver(const std::string& name) const {
    std::string path = parent_ + "/" + name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    for (const char* file : {".oxlin-run", "mask.$$$"}) {
      int fd = open((path + "/" + file).c_str(), O_WRONLY | O_CREAT, 0600);
      EXPECT_GE(fd, 0);
      close(fd);
    }
    return path;
  }
  std::set<std::string> Entries() const { return DirectoryEntries(parent_); }
  static std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  std::string parent_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StaleDrives, ALeftOverDirectoryGoesAndTheOthersStay) {
  LeftOver("oxlin-Kil1ed");
  std::string noMarker = parent_ + "/oxlin-NoMark";
  ASSERT_EQ(mkdir(noMarker.c_str(), 0700), 0);  // a run setting up, or an older one
  LeftOver("oxlin-e2e-Ab12Cd");                 // not our pattern
  LeftOver("oxlin-Short");
  std::string elsewhere = LeftOver("target");
  ASSERT_EQ(symlink(elsewhere.c_str(), (parent_ + "/oxlin-Link00").c_str()), 0);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(LeftOver("oxlin-Nobody").c_str(), kNobody, kNobody), 0);
  }

  ASSERT_TRUE(DosDriveCreate());
  std::set<std::string> expected = {"oxlin-NoMark", "oxlin-e2e-Ab12Cd", "oxlin-Short", "target",
                                    "oxlin-Link00", Base(DosDrivePath())};
  if (root) expected.insert("oxlin-Nobody");
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(DirectoryEntries(elsewhere), (std::set<std::string>{".oxlin-run", "mask.$$$"}))
      << "the link was followed";
  if (root) {
    EXPECT_EQ(DirectoryEntries(parent_ + "/oxlin-Nobody"),
              (std::set<std::string>{".oxlin-run", "mask.$$$"}));
  }
}

// A second run beside a live one keeps its directory; once the first is
// killed (no clean-up at all), the next run removes what it left.
TEST_F(StaleDrives, ALiveRunsDirectoryStaysUntilTheRunIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t run = fork();
  if (run == 0) {
    close(ready[0]);
    char made = DosDriveCreate() ? 1 : 0;
    (void)!write(ready[1], &made, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char made = 0;
  ASSERT_EQ(read(ready[0], &made, 1), 1);
  close(ready[0]);
  ASSERT_EQ(made, 1);
  std::set<std::string> live = Entries();
  ASSERT_EQ(live.size(), 1u);

  ASSERT_TRUE(DosDriveCreate());
  std::set<std::string> both = live;
  both.insert(Base(DosDrivePath()));
  EXPECT_EQ(Entries(), both) << "a live run's directory was removed";
  DosDriveRemove();

  kill(run, SIGKILL);
  waitpid(run, nullptr, 0);
  EXPECT_EQ(Entries(), live) << "the killed run's directory should still be there";
  ASSERT_TRUE(DosDriveCreate());
  EXPECT_EQ(Entries(), std::set<std::string>{Base(DosDrivePath())});
}

TEST_F(StaleDrives, TheRunsOwnDirectoryHoldsOnlyTheMarkerAndGoesWhole) {
  ASSERT_TRUE(DosDriveCreate());
  std::string drive = DosDrivePath();
  struct stat info;
  ASSERT_EQ(stat(drive.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(DirectoryEntries(drive), std::set<std::string>{".oxlin-run"});
  DosDriveRemove();
  EXPECT_EQ(Entries(), std::set<std::string>{});
}

}  // namespace
