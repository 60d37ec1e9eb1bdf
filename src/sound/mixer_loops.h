// Which loops the mixer and the song renderer run: the plain per-frame ones
// that build on any processor, SSE2's, or AVX2's where the processor has it.
// Every choice gives the same bits; the widest one is used unless a test
// asks for another, so that each of them stays checked.
//
//   SelectMixerLoops(MixerLoops::kPortable);   // a test of the plain loops
//   ...render...
//   SelectMixerLoops(BestMixerLoops());
#pragma once

enum class MixerLoops { kPortable, kSse2, kAvx2 };

// The widest loops that this build and this processor run.
MixerLoops BestMixerLoops();
// Uses `loops` from now on (or the widest there are, if this processor lacks them).
void SelectMixerLoops(MixerLoops loops);
// The loops in use.
MixerLoops SelectedMixerLoops();
