// The capture tool as a user runs it: the wall time of the whole show into
// a PNG directory, an mp4 (scales 1, 2 and 4), a webm and a contact sheet
// alone, and of a start at the last scene until its first frame. Each case
// runs the real program twice in a row, with --threads 1 and with --threads
// N (8, or OXLIN_BENCH_CAPTURE_THREADS), and reports both side by side:
//
//   seconds_1, seconds_N     wall time of the run
//   x_real_1, x_real_N       the show's 135.5 s over that time
//   speedup                  seconds_1 / seconds_N
//
// The machine may be shared: repeat the cases, interleaved, and read the
// medians (one command line):
//
//   build/bench/bench/platform/bench_capture_tool --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// OXLIN_BENCH_SINGLE_CPU=K pins the one-thread runs (and their ffmpeg) to
// CPU K, for a comparison on a few cores: e.g. under taskset -c 9-12 with
// OXLIN_BENCH_CAPTURE_THREADS=4 and OXLIN_BENCH_SINGLE_CPU=9.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kWholeShowSeconds = 6777.0 / 50.0;

enum Output : int64_t { kPngDirectory, kMp4, kWebm, kSheetOnly, kStartAtSphere };

int ManyThreads() {
  const char* text = std::getenv("OXLIN_BENCH_CAPTURE_THREADS");
  int threads = text != nullptr ? std::atoi(text) : 8;
  return threads >= 1 && threads <= 64 ? threads : 8;
}

// Runs the tool with `arguments` (stdout and stderr to /dev/null), on CPU
// `cpu` only when it is not negative; true on exit 0.
bool RunCapture(const std::vector<std::string>& arguments, int cpu) {
  std::vector<std::string> argv = {std::string(OXLIN_BUILD_DIR) + "/oxlin-capture"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (cpu >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(static_cast<size_t>(cpu), &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Args: output kind (0 PNG directory, 1 mp4, 2 webm, 3 contact sheet only,
// 4 start at the sphere), scale.
void BM_CaptureTool(benchmark::State& state) {
  const auto output = static_cast<Output>(state.range(0));
  const std::string scale = std::to_string(state.range(1));
  const int many = ManyThreads();
  const char* single = std::getenv("OXLIN_BENCH_SINGLE_CPU");
  const int singleCpu = single != nullptr ? std::atoi(single) : -1;
  char pattern[] = "/tmp/oxlin-bench-capture-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::string scratch = pattern;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    bool ok = true;
    for (int run = 0; run < 2; ++run) {
      const int threads = run == 0 ? 1 : many;
      std::vector<std::string> arguments = {"--threads", std::to_string(threads), "--scale", scale};
      switch (output) {
        case kPngDirectory: arguments.push_back(scratch + "/frames/"); break;
        case kMp4: arguments.push_back(scratch + "/show.mp4"); break;
        case kWebm: arguments.push_back(scratch + "/show.webm"); break;
        case kSheetOnly: arguments.insert(arguments.end(), {"--contact-sheet", scratch + "/sheet.png"}); break;
        case kStartAtSphere:
          arguments.insert(arguments.end(), {"--start", "sphere", "--seconds", "0.02", scratch + "/first/"});
          break;
      }
      const auto start = std::chrono::steady_clock::now();
      ok = RunCapture(arguments, run == 0 ? singleCpu : -1) && ok;
      seconds[run] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::filesystem::remove_all(scratch);
      std::filesystem::create_directory(scratch);
    }
    // The iteration's time is the many-thread run's.
    state.SetIterationTime(seconds[1]);
    if (!ok) state.SkipWithError("oxlin-capture failed");
  }
  std::filesystem::remove_all(scratch);
  const std::string n = std::to_string(many);
  state.counters["seconds_1"] = seconds[0];
  state.counters["seconds_" + n] = seconds[1];
  if (output != kStartAtSphere) {
    state.counters["x_real_1"] = kWholeShowSeconds / seconds[0];
    state.counters["x_real_" + n] = kWholeShowSeconds / seconds[1];
  }
  state.counters["speedup"] = seconds[0] / seconds[1];
}

BENCHMARK(BM_CaptureTool)
    ->ArgNames({"output", "scale"})
    ->Args({kPngDirectory, 2})
    ->Args({kMp4, 1})
    ->Args({kMp4, 2})
    ->Args({kMp4, 4})
    ->Args({kWebm, 2})
    ->Args({kSheetOnly, 2})
    ->Args({kStartAtSphere, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
