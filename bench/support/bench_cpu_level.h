// Benchmarks of routines with faster paths, run at each processor level.
//
//   void BM_Fill(benchmark::State& state, CpuLevel level) {
//     const BenchAtLevel at(state, level);
//     if (!at.running()) return;
//     for (auto _ : state) ...
//   }
//   OXLIN_BENCHMARK_AT_EACH_LEVEL(BM_Fill);   // BM_Fill/plain ... BM_Fill/avx512
#pragma once

#include <benchmark/benchmark.h>

#include "platform/cpu_level.h"

// Uses `level` for one benchmark and puts the level before back; a level
// above what the processor runs skips the benchmark.
class BenchAtLevel {
 public:
  BenchAtLevel(benchmark::State& state, CpuLevel level) : running_(UseCpuLevel(level)) {
    if (!running_) state.SkipWithError("this processor lacks the level");
  }
  BenchAtLevel(const BenchAtLevel&) = delete;
  BenchAtLevel& operator=(const BenchAtLevel&) = delete;
  ~BenchAtLevel() { UseCpuLevel(before_); }
  bool running() const { return running_; }

 private:
  CpuLevel before_ = ActiveCpuLevel();
  bool running_;
};

#define OXLIN_BENCHMARK_AT_EACH_LEVEL(function)             \
  BENCHMARK_CAPTURE(function, plain, CpuLevel::kPlain);    \
  BENCHMARK_CAPTURE(function, sse2, CpuLevel::kSse2);      \
  BENCHMARK_CAPTURE(function, ssse3, CpuLevel::kSsse3);    \
  BENCHMARK_CAPTURE(function, avx2, CpuLevel::kAvx2);      \
  BENCHMARK_CAPTURE(function, avx512, CpuLevel::kAvx512)
