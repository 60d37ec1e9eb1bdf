// The capture tool as a user runs it: wall time of the whole show into a PNG
// directory, into an mp4 and into a contact sheet alone, with 1 and with 8
// encoder threads, the mp4 at scales 1, 2 and 4, and a start at the last
// scene until its first frame. Each case is one run of the real program;
// the machine may be shared, so run the cases interleaved and repeated:
//
//   build/dev/bench/platform/bench_capture_tool --benchmark_repetitions=3
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//   (one command line)
//
// x_real_time is the show's length over the wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kWholeShowSeconds = 6777.0 / 50.0;

enum Output : int64_t { kPngDirectory, kMp4, kSheetOnly, kStartAtSphere };

// Runs the tool with `arguments` (stdout and stderr to /dev/null); true on exit 0.
bool RunCapture(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {std::string(OXLIN_BUILD_DIR) + "/oxlin-capture"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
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

// Args: output kind, threads, scale.
void BM_CaptureTool(benchmark::State& state) {
  const auto output = static_cast<Output>(state.range(0));
  const std::string threads = std::to_string(state.range(1));
  const std::string scale = std::to_string(state.range(2));
  char pattern[] = "/tmp/oxlin-bench-capture-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::string scratch = pattern;
  double seconds = 0.0;
  for (auto _ : state) {
    std::vector<std::string> arguments = {"--threads", threads, "--scale", scale};
    switch (output) {
      case kPngDirectory: arguments.push_back(scratch + "/frames/"); break;
      case kMp4: arguments.push_back(scratch + "/show.mp4"); break;
      case kSheetOnly: arguments.insert(arguments.end(), {"--contact-sheet", scratch + "/sheet.png"}); break;
      case kStartAtSphere:
        arguments.insert(arguments.end(), {"--start", "sphere", "--seconds", "0.02", scratch + "/first/"});
        break;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool ok = RunCapture(arguments);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directory(scratch);
    if (!ok) state.SkipWithError("oxlin-capture failed");
  }
  std::filesystem::remove_all(scratch);
  if (output != kStartAtSphere) state.counters["x_real_time"] = kWholeShowSeconds / seconds;
}

BENCHMARK(BM_CaptureTool)
    ->ArgNames({"output", "threads", "scale"})
    ->Args({kPngDirectory, 1, 2})
    ->Args({kPngDirectory, 8, 2})
    ->Args({kMp4, 1, 2})
    ->Args({kMp4, 8, 1})
    ->Args({kMp4, 8, 2})
    ->Args({kMp4, 8, 4})
    ->Args({kSheetOnly, 1, 2})
    ->Args({kSheetOnly, 8, 2})
    ->Args({kStartAtSphere, 8, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
