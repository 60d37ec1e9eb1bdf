// The one switch for every routine with a faster path: a processor level,
// chosen once at start-up from what this processor and this build run, or
// from OXLIN_CPU_LEVEL (plain, sse2, ssse3, avx2, avx512) for anyone who
// wants to compare. Each level includes the ones below it, and every level
// gives the same pictures and the same sound; only the time differs.
//
//   if (ActiveCpuLevel() >= CpuLevel::kAvx2) return MixAvx2(...);
//   UseCpuLevel(CpuLevel::kPlain);   // tests and benchmarks: the plain loops
//
// Levels (x86-64 feature sets; other targets have plain, and sse2 where the
// compiler provides SSE2, as wasm's SIMD128 emulation does):
//   plain   no vector loops of ours
//   sse2    what every x86-64 processor has
//   ssse3   + byte shuffles
//   avx2    + AVX2, POPCNT, BMI2
//   avx512  + AVX-512 F, BW, VL, DQ, CD
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CpuLevel : uint8_t { kPlain, kSse2, kSsse3, kAvx2, kAvx512 };

inline constexpr CpuLevel kAllCpuLevels[] = {CpuLevel::kPlain, CpuLevel::kSse2, CpuLevel::kSsse3,
                                             CpuLevel::kAvx2, CpuLevel::kAvx512};

namespace cpu_level_detail {
// Read on hot paths, so a plain global; set before main and by UseCpuLevel.
extern CpuLevel active;
}  // namespace cpu_level_detail

// The level the routines use now.
inline CpuLevel ActiveCpuLevel() { return cpu_level_detail::active; }

// The highest level this processor and this build run.
CpuLevel ProcessorCpuLevel();

// Every level from plain up to ProcessorCpuLevel().
std::vector<CpuLevel> CpuLevelsHere();

// Uses `level` from now on; false, and no change, above ProcessorCpuLevel().
bool UseCpuLevel(CpuLevel level);

// "plain", "sse2", "ssse3", "avx2", "avx512".
const char* CpuLevelName(CpuLevel level);

// The level of a name as CpuLevelName gives it; nothing for any other text.
std::optional<CpuLevel> ParseCpuLevel(std::string_view name);

// The start-up choice: the processor's level, or the one `requested` names
// (the value of OXLIN_CPU_LEVEL, null when unset). A name that is unknown,
// or above what the processor runs, gives the processor's level and a
// one-line warning.
struct CpuLevelChoice {
  CpuLevel level;
  std::string warning;  // empty when the request was followed
};
CpuLevelChoice ChooseCpuLevel(const char* requested, CpuLevel processor);
