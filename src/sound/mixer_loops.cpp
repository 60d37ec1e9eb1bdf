// The choice of mixing loops, made once from the processor's features.
#include "sound/mixer_loops.h"

#include <algorithm>

namespace {

// Asks the processor once; a function so that it also works during static
// initialisation.
MixerLoops DetectMixerLoops() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? MixerLoops::kAvx2 : MixerLoops::kSse2;
#elif defined(__SSE2__)
  return MixerLoops::kSse2;
#else
  return MixerLoops::kPortable;
#endif
}

const MixerLoops bestLoops = DetectMixerLoops();
MixerLoops selectedLoops = bestLoops;

}  // namespace

MixerLoops BestMixerLoops() { return bestLoops; }

// Clamped to what runs here, so a test can ask for every kind in turn.
void SelectMixerLoops(MixerLoops loops) { selectedLoops = std::min(loops, bestLoops); }

MixerLoops SelectedMixerLoops() { return selectedLoops; }
