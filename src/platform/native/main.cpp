// The `oxlin` program: the show in a window, the text screens in the
// terminal. It reads no command line. Without a display it says so and ends
// before anything is created, pointing to the capture tool.
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/native/native_host.h"
#include "shell/program_sequence.h"

// Opens the window (or explains why not), then runs the show.
int main() {
  InstallTerminationSignalHandlers();  // first: an early signal is kept for the run to act on
  static NativeHost host;
  std::string failure;
  if (!host.Open(&failure)) {
    std::fprintf(stderr,
                 "oxlin: no display available: %s; to record the show without one, use "
                 "oxlin-capture OUT.mp4\n",
                 failure.c_str());
    return 1;
  }
  SetHost(&host);
  RunProgram();
}
