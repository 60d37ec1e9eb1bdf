// Which loops the vectorised effects run: the plain per-pixel ones that
// build on any processor, SSE2's, SSSE3's byte shuffles, or AVX-512's (F and
// BW) where the processor has them (each level includes the ones before it).
// Every choice draws the same bytes; the widest one is used unless a test
// asks for another, so that each of them stays checked.
//
//   SelectEffectLoops(EffectLoops::kPortable);   // a test of the plain loops
//   DrawTunnelDoubled();
//   SelectEffectLoops(BestEffectLoops());
#pragma once

enum class EffectLoops { kPortable, kSse2, kSsse3, kAvx512 };

// The widest loops that this build and this processor run.
EffectLoops BestEffectLoops();
// Uses `loops` from now on (or the widest there are, if this processor lacks them).
void SelectEffectLoops(EffectLoops loops);
// The loops in use.
EffectLoops SelectedEffectLoops();
