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
  // First of all, so that no early signal is lost: until the window is open
  // there is nothing to clean up and a signal ends the process at once.
  InstallTerminationSignalHandlers();
  SetSignalsEndAtOnce(true);
  static NativeHost host;
  std::string failure;
  bool opened = host.Open(&failure);
  SetSignalsEndAtOnce(false);
  if (!opened) {
    std::fprintf(stderr,
                 "oxlin: no display available: %s; to record the show without one, use "
                 "oxlin-capture OUT.mp4\n",
                 failure.c_str());
    return 1;
  }
  SetHost(&host);
  RunProgram();
}
