// The end of every run.
#include <csignal>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/io_ports.h"
#include "shell/frame_clock.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"

namespace {

// The seven temporary files, in the order they are deleted.
constexpr const char* kTempFiles[] = {"test.mod",    "vase.$$$",   "mask.$$$",  "oxlin.$$$",
                                      "horblin.$$$", "tamrik.$$$", "sphere.$$$"};

}  // namespace

// Everything that Shutdown does before the process ends.
void ReleaseRun() {
  OutPort(0x21, static_cast<uint8_t>(InPort(0x21) & ~0x02));
  if (FrameClockRunning) {
    StopFrameClock();
    FrameClockRunning = false;
  }
  if (ShowModule != nullptr) {
    SoundStopModule(ShowModule);
    SoundFreeModule(ShowModule);
    ShowModule = nullptr;
  }
  SoundClose();
  ReleaseSharedBuffers();
  for (const char* name : kTempFiles) DeleteTempFile(name);
  DosDriveRemove();
  SetVideoMode(3);
}

bool FrameClockRunning = false;

// After the last scene or on Escape: clean up and end with exit code 0.
void Shutdown() { ShutdownWithStatus(0); }

// The same clean-up, ending with `status`.
void ShutdownWithStatus(int status) {
  ReleaseRun();
  ExitProcess(status);
}

// A termination signal: the same clean-up, then the process ends as the
// signal would have ended it.
void ShutdownForSignal(int signalNumber) {
  ReleaseRun();
  ExitBySignal(signalNumber);
}
