// Per-CPU copies of a plain loop that the compiler vectorises better with
// newer instruction sets, picked once when the program loads.
//
//   OXLIN_AVX2_CLONES void RotateVertices(...);   // an AVX2 copy and the baseline one
//
// Only where GCC makes such copies (x86-64 with ifunc support); elsewhere
// the one baseline copy. The copies compute the same integer results.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define OXLIN_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define OXLIN_AVX2_CLONES
#endif
