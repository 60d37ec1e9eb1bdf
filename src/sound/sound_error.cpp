// The sound system's failure exit.
#include "sound/sound_error.h"

#include <cstdio>
#include <string>

#include "platform/bios_video.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "sound/sound_system.h"

// Reports `text` and ends the run (see the header).
void SoundFail(const char* text) {
  SoundClose();
  BiosSetVideoMode(3);
  std::string line = std::string("MIDAS Error: ") + text;
  TextScreenWrite(0, 0, line.c_str(), 0x07);
  TextScreenChanged();
  std::fprintf(stderr, "%s\n", line.c_str());
  // Unlike a plain exit, nothing is left behind on drive C and the failure
  // shows in the exit status.
  DosDriveRemove();
  ExitProcess(1);
}
