// Entry point of every test program: the shared buffers and lookup tables
// exist for the whole run, as they do in the show, and the host is a virtual
// clock unless a test installs another.
#include <gtest/gtest.h>

#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

// Sanitizer settings built into every test program, so that they hold however
// CTest passes the environment: UBSan stops at the first finding with a stack,
// and LeakSanitizer ignores the graphics and desktop-bus libraries that SDL
// loads, which leak by themselves. They live here, beside main, because only
// this file of the support library is sure to be linked; without the
// sanitizers nothing calls them.
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_suppressions();

// UBSan's defaults for the tests.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// LeakSanitizer's suppressions: libraries only, never the program's own code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\n"
         "leak:libEGL_mesa\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libdbus-1\n"
         "leak:libX11\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  AllocateSharedBuffers();
  BuildTrigTables();
  BuildSquareRowSqrtTables();
  int result = RUN_ALL_TESTS();
  ReleaseSharedBuffers();
  return result;
}
