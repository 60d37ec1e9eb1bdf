// The choice of effect loops, made once from the processor's features.
#include "effects/effect_loops.h"

#include <algorithm>

namespace {

// Asks the processor once; a function so that it also works during static
// initialisation.
EffectLoops DetectEffectLoops() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("ssse3")) {
    return EffectLoops::kAvx512;
  }
  return __builtin_cpu_supports("ssse3") ? EffectLoops::kSsse3 : EffectLoops::kSse2;
#elif defined(__SSE2__)
  return EffectLoops::kSse2;
#else
  return EffectLoops::kPortable;
#endif
}

const EffectLoops bestLoops = DetectEffectLoops();
EffectLoops selectedLoops = bestLoops;

}  // namespace

EffectLoops BestEffectLoops() { return bestLoops; }

// Clamped to what runs here, so a test can ask for every kind in turn.
void SelectEffectLoops(EffectLoops loops) { selectedLoops = std::min(loops, bestLoops); }

EffectLoops SelectedEffectLoops() { return selectedLoops; }
