// WrapAngles, the progress dots and DeleteTempFile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "pipeline/object_pose.h"
#include "platform/dos_files.h"
#include "platform/text_screen.h"
#include "shell/program_sequence.h"

namespace {

// The angles are globals changed in place, and a turn is 1024 steps: 1500 loses one turn and
// becomes 476, while -512 gains one and becomes 512.
TEST(WrapAngles, BringsAnyValueIntoOneTurn) {
  const int16_t cases[][2] = {{1024, 0}, {1500, 476}, {-1, 1023}, {0, 0}, {1023, 1023}, {-512, 512}};
  for (const auto& c : cases) {
    AngleA = c[0];
    AngleB = c[0];
    AngleC = c[0];
    WrapAngles();
    EXPECT_EQ(AngleA, c[1]) << c[0];
    EXPECT_EQ(AngleB, c[1]) << c[0];
    EXPECT_EQ(AngleC, c[1]) << c[0];
  }
}

TEST(ShowProgressDot, FillsTheLastRowFromColumnOne) {
  TextScreenClear();
  // The counter is global, so it must start at 0 for the final count to equal the 77 calls.
  ProgressCounter = 0;
  for (int i = 0; i < 77; ++i) ShowProgressDot();
  // A cell takes two bytes, the character and then its attribute, hence the factor 2; row 24 is
  // the last of 25.
  const uint8_t* lastRow = TextMemory() + 2 * kTextColumns * 24;
  EXPECT_EQ(lastRow[0], ' ') << "column 0 is never written";
  for (int column = 1; column <= 77; ++column) {
    EXPECT_EQ(lastRow[2 * column], '.') << column;
    EXPECT_EQ(lastRow[2 * column + 1], 0x1F) << column;
  }
  EXPECT_EQ(lastRow[2 * 78], ' ');
  EXPECT_EQ(lastRow[2 * 79], ' ');
  EXPECT_EQ(ProgressCounter, 77);
}

class TempFiles : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DosDriveCreate()); }
  void TearDown() override { DosDriveRemove(); }
  // Asks the host's file system directly, so the answer doesn't depend on the DOS file calls under
  // test.
  static bool Exists(const char* name) {
    struct stat info;
    return stat((DosDrivePath() + "/" + name).c_str(), &info) == 0;
  }
};

TEST_F(TempFiles, DeleteTempFileRemovesAnExistingFile) {
  int handle = DosCreate("c:\\vase.$$$");
  ASSERT_GE(handle, 0);
  DosWrite(handle, "data", 4);
  DosClose(handle);
  // Proves the file was there, or the check after the deletion would mean nothing.
  ASSERT_TRUE(Exists("vase.$$$"));
  DeleteTempFile("vase.$$$");
  EXPECT_FALSE(Exists("vase.$$$"));
}

TEST_F(TempFiles, DeleteTempFileOfAMissingFileLeavesNothing) {
  DeleteTempFile("mask.$$$");
  EXPECT_FALSE(Exists("mask.$$$"));
}

}  // namespace
