// Entry point of every test program: the shared buffers and lookup tables
// exist for the whole run, as they do in the show, and the host is a virtual
// clock unless a test installs another.
#include <gtest/gtest.h>

#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  AllocateSharedBuffers();
  BuildTrigTables();
  BuildSquareRowSqrtTables();
  int result = RUN_ALL_TESTS();
  ReleaseSharedBuffers();
  return result;
}
