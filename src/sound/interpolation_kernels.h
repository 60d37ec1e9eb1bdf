// The band-limited interpolation's filter: an 8-tap windowed sinc in
// kSincPhases fractional positions, in three cut-off frequencies so that a
// sample played faster than the output rate is filtered before it aliases.
//
//   const int16_t* taps = SincTaps(step, phase);   // 8 coefficients, Q14, sum 16384
//   value = sum(taps[k] * frame[i - 3 + k]) >> 14
#pragma once

#include <cstdint>

inline constexpr int kSincTaps = 8;
inline constexpr int kSincPhaseBits = 9;
inline constexpr int kSincPhases = 1 << kSincPhaseBits;
inline constexpr int kSincCoefficientShift = 14;
inline constexpr int kSincBanks = 3;

// Builds the tables; safe to call more than once (the sound system does at
// initialise, tests and benchmarks before they mix).
void BuildSincTables();
// The bank for a sample step (32.32 fixed point source frames per output frame).
int SincBankForStep(uint64_t step);
// 16-byte aligned rows of kSincTaps coefficients, kSincPhases rows per bank.
const int16_t* SincBank(int bank);
