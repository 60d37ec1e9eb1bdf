// The processor level: asked of the processor once, before main.
#include "platform/cpu_level.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Probes the processor's features during static initialisation, settles the level that routines
// start with, and converts levels to and from their names. The probed level stays fixed for the
// run and caps the rest: the environment's request, the list of usable levels and later switches.
// After start-up only the active level changes, through UseCpuLevel.
CpuLevel DetectProcessorLevel() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();  // runs from a static initialiser
  if (!__builtin_cpu_supports("ssse3")) return CpuLevel::kSse2;
  // A level needs its whole feature set: AVX2 without BMI2 still gives kSsse3.
  if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2"))) {
    return CpuLevel::kSsse3;
  }
  if (!(__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512cd"))) {
    return CpuLevel::kAvx2;
  }
  return CpuLevel::kAvx512;
#elif defined(__SSE2__)
  return CpuLevel::kSse2;
#else
  return CpuLevel::kPlain;
#endif
}

// Must stay above the definition of active: these initialise in order of definition, and
// StartingLevel reads this value.
const CpuLevel processorLevel = DetectProcessorLevel();

CpuLevel StartingLevel() {
  CpuLevelChoice choice = ChooseCpuLevel(std::getenv("OXLIN_CPU_LEVEL"), processorLevel);
  if (!choice.warning.empty()) std::fprintf(stderr, "%s\n", choice.warning.c_str());
  return choice.level;
}

}  // namespace

CpuLevel cpu_level_detail::active = StartingLevel();

CpuLevel ProcessorCpuLevel() { return processorLevel; }

std::vector<CpuLevel> CpuLevelsHere() {
  std::vector<CpuLevel> levels;
  for (CpuLevel level : kAllCpuLevels) {
    if (level <= processorLevel) levels.push_back(level);
  }
  return levels;
}

bool UseCpuLevel(CpuLevel level) {
  if (level > processorLevel) return false;
  cpu_level_detail::active = level;
  return true;
}

const char* CpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::kPlain: return "plain";
    case CpuLevel::kSse2: return "sse2";
    case CpuLevel::kSsse3: return "ssse3";
    case CpuLevel::kAvx2: return "avx2";
    case CpuLevel::kAvx512: return "avx512";
  }
  return "plain";
}

std::optional<CpuLevel> ParseCpuLevel(std::string_view name) {
  for (CpuLevel level : kAllCpuLevels) {
    // The match is exact and case-sensitive: "avx2" gives kAvx2, "AVX2" gives nothing.
    if (name == CpuLevelName(level)) return level;
  }
  return std::nullopt;
}

CpuLevelChoice ChooseCpuLevel(const char* requested, CpuLevel processor) {
  // A variable set to empty text counts as unset, so it brings no warning.
  if (requested == nullptr || *requested == '\0') return {processor, {}};
  const std::string shown = std::string("OXLIN_CPU_LEVEL=") + requested;
  const std::string fallback = std::string("; using ") + CpuLevelName(processor);
  const std::optional<CpuLevel> level = ParseCpuLevel(requested);
  if (!level) {
    return {processor, "oxlin: " + shown + " is not one of plain, sse2, ssse3, avx2, avx512" + fallback};
  }
  // On a kAvx2 processor "avx512" ends here with kAvx2 and a warning, while "sse2" passes and
  // lowers the level.
  if (*level > processor) {
    return {processor, "oxlin: " + shown + " is more than this processor runs" + fallback};
  }
  return {*level, {}};
}
