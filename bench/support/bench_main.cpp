// Entry point of every benchmark program: shared buffers and tables as in the show.
#include <benchmark/benchmark.h>

#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  AllocateSharedBuffers();
  BuildTrigTables();
  BuildSquareRowSqrtTables();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseSharedBuffers();
  return 0;
}
