// Feeds arbitrary bytes to the MOD reader and plays whatever it accepts for
// four seconds of song time, so that every field the reader lets through is
// also exercised by the replay routine and the mixer.
#include <cstddef>
#include <cstdint>

#include "sound/mod_loader.h"
#include "sound/song_renderer.h"

// One input: read, and play what was accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ModModule module;
  static SongRenderer renderer;
  static int16_t pcm[2 * 1024];
  if (ParseModModule(data, size, module) != ModLoadStatus::kOk) return 0;
  // A very low rate runs many player ticks (5 frames each) for little
  // mixing; the input's size picks the interpolation and the output mode.
  MixSettings settings{250, size % 2 == 0, static_cast<SoundInterpolation>(size % 3), 60};
  StartSongRenderer(renderer, &module, settings);
  RenderSong(renderer, pcm, 1000);
  return 0;
}
