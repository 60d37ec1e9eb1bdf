// The show in a browser page. The page calls main with the AudioContext's
// sample rate once the person has clicked (browsers start sound only after
// a gesture); the functions below let it fetch the picture to draw.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "platform/host.h"
#include "platform/keyboard_controller.h"
#include "platform/web/web_host.h"
#include "shell/program_sequence.h"
#include "sound/sound_options.h"

namespace {

WebHost* host = nullptr;
uint64_t shownSlot = 0;

}  // namespace

extern "C" {

// The RGBA picture of the newest slot at or before `slot` (0 before the first).
EMSCRIPTEN_KEEPALIVE const uint8_t* oxlin_picture(double slot) {
  if (host == nullptr || slot < 1.0) return nullptr;
  return host->Picture(static_cast<uint64_t>(slot), &shownSlot);
}

// The slot of the last picture handed out.
EMSCRIPTEN_KEEPALIVE double oxlin_picture_slot() { return static_cast<double>(shownSlot); }

// Virtual time in ns, for the page's status.
EMSCRIPTEN_KEEPALIVE double oxlin_show_time() { return host == nullptr ? 0.0 : static_cast<double>(host->Now()); }

// The Escape key (or the page's stop control), as natively: a press is
// latched until the show reads it.
EMSCRIPTEN_KEEPALIVE void oxlin_escape(int pressed) {
  if (pressed != 0) {
    KeyboardPressEscape();
  } else {
    KeyboardReleaseEscape();
  }
}

// The longest the show has run without yielding to the browser, in ms: once
// its frames run, or (`startUp`) before.
EMSCRIPTEN_KEEPALIVE double oxlin_longest_run_ms(int startUp) {
  return host == nullptr ? 0.0 : host->LongestRunMs(startUp != 0);
}

}  // extern "C"

// argv[1]: the mixing rate (the AudioContext's), 48000 without one.
int main(int argc, char** argv) {
  static WebHost webHost;
  host = &webHost;
  SetHost(&webHost);
  SoundOptions sound;
  sound.output = SoundOutputKind::kCapture;
  sound.mixRate = argc > 1 ? std::atoi(argv[1]) : 48000;
  if (sound.mixRate < 8000 || sound.mixRate > 96000) sound.mixRate = 48000;
  sound.stereo = true;
  sound.captureSink = &webHost.Audio();
  SoundPresetOptions(sound);
  RunProgram();
}
