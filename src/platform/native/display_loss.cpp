// Ending the process cleanly when the X connection is lost.
#include "platform/native/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

void (*restoreHost)() = nullptr;

// Xlib calls this once the connection is unusable; returning would let Xlib
// exit(), so it never returns.
int OnDisplayLost(Display* display) {
  if (restoreHost != nullptr) restoreHost();
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  std::fprintf(stderr, "%s: lost the connection to the display %s\n",
               program_invocation_short_name, name != nullptr ? name : "");
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

// Xlib keeps one handler for the whole process, shared with SDL's connection.
void EndProcessOnDisplayLoss(void (*restore)()) {
  restoreHost = restore;
  XSetIOErrorHandler(OnDisplayLost);
}
