// The whole show natively, in a real window (needs a display: run it under
// xvfb-run), with the music on SDL's audio (SDL_AUDIODRIVER=dummy unless set)
// or without sound (the wall-clock tick source), alone on one processor core
// or sharing it with a busy loop at normal priority or at nice 19.
//
// Each run is a fresh child process pinned to one core (OXLIN_LOAD_CORE, or
// the last core this process may use); the busy loop is a second child on the
// same core. A run takes the show's length, about 136 s. What it reports:
//   show_s        wall time from the first frame's boundary to the exit, plus
//                 the first frame's two ticks (135.55 s when nothing is late)
//   frames        frame boundaries (6777 when every frame takes two ticks)
//   presents      pictures put in the window
//   step_mean, step_max   FrameStep (6 per two ticks; grows when frames drop)
//   gap_max_ms    the longest wall time between two frame boundaries
//   ticks_per_s   timer ticks raised over the show's wall time (100 in sync)
//   end_pos, end_row      the music position at the exit (27, 30)
//
//   xvfb-run -a -s '-screen 0 1024x768x24' build/dev/bench/platform/bench_show_under_load
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/native/native_host.h"
#include "platform/timer_interrupt.h"
#include "shell/frame_clock.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "sound/sound_options.h"

namespace {

enum Load { kAlone = 0, kBusyLoop = 1, kNiceBusyLoop = 2 };

struct RunRecord {
  int exitStatus = -1;
  double showSeconds = 0;
  uint64_t frames = 0;
  uint64_t presents = 0;
  uint64_t stepSum = 0;
  uint64_t stepMax = 0;
  uint64_t gapMaxNs = 0;
  uint64_t ticks = 0;
  int endPosition = -1;
  int endRow = -1;
  bool noDisplay = false;
};

// The native host, noting every frame boundary and the exit.
class MeasuringHost : public NativeHost {
 public:
  explicit MeasuringHost(int reportFd) : reportFd_(reportFd) {}
  void FrameBoundary() override {
    uint64_t now = Now();
    if (record_.frames == 0) {
      first_ = now;
      firstTicks_ = TimerInterruptCount();
    } else {
      // FrameStep still holds the step of the frame before this boundary.
      record_.stepSum += FrameStep;
      record_.stepMax = std::max<uint64_t>(record_.stepMax, FrameStep);
      record_.gapMaxNs = std::max(record_.gapMaxNs, now - last_);
    }
    last_ = now;
    ++record_.frames;
    NativeHost::FrameBoundary();
  }
  [[noreturn]] void ExitProcess(int status) override {
    uint64_t now = Now();
    record_.exitStatus = status;
    record_.showSeconds = static_cast<double>(now - first_ + 20'000'000) / 1e9;
    record_.presents = Pacing().Presents();
    record_.ticks = TimerInterruptCount() - firstTicks_;
    record_.endPosition = SongPosition;
    record_.endRow = PatternRow;
    if (write(reportFd_, &record_, sizeof record_) != static_cast<ssize_t>(sizeof record_)) status = 1;
    NativeHost::ExitProcess(status);
  }

 private:
  int reportFd_;
  RunRecord record_;
  uint64_t first_ = 0;
  uint64_t last_ = 0;
  unsigned long firstTicks_ = 0;
};

// The core to share: OXLIN_LOAD_CORE, or the last one this process may use.
int ChosenCore() {
  if (const char* value = std::getenv("OXLIN_LOAD_CORE")) return std::atoi(value);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  int core = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(static_cast<size_t>(c), &allowed)) core = c;
  }
  return core;
}

void PinToCore(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<size_t>(core), &set);
  sched_setaffinity(0, sizeof set, &set);
}

// A child that spins on `core` at `nice` until its parent ends.
pid_t StartBusyLoop(int core, int nice) {
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    PinToCore(core);
    setpriority(PRIO_PROCESS, 0, nice);
    volatile uint64_t spins = 0;
    for (;;) spins = spins + 1;
  }
  return pid;
}

// In the child: the show, pinned, with the load beside it; reports on `fd`.
[[noreturn]] void RunShowChild(int fd, int core, Load load, SoundOutputKind output) {
  PinToCore(core);
  if (load != kAlone) StartBusyLoop(core, load == kNiceBusyLoop ? 19 : 0);
  setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
  ReleaseSharedBuffers();  // the program allocates its own
  static MeasuringHost host(fd);
  std::string failure;
  if (!host.Open(WindowOptions{}, &failure)) {
    RunRecord record;
    record.noDisplay = true;
    if (write(fd, &record, sizeof record) < 0) _exit(2);
    _exit(1);
  }
  SetHost(&host);
  SoundOptions options;
  options.output = output;
  SoundPresetOptions(options);
  RunProgram();
  _exit(3);  // RunProgram ends in Shutdown; never here
}

void ShowUnderLoad(benchmark::State& state, SoundOutputKind output) {
  const Load load = static_cast<Load>(state.range(0));
  const int core = ChosenCore();
  RunRecord record;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      RunShowChild(fds[1], core, load, output);
    }
    close(fds[1]);
    ssize_t got = read(fds[0], &record, sizeof record);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof record)) {
      state.SkipWithError("the show's process ended without a report");
      return;
    }
    if (record.noDisplay) {
      state.SkipWithError("no display (run under xvfb-run)");
      return;
    }
    state.SetIterationTime(record.showSeconds);
  }
  state.counters["show_s"] = record.showSeconds;
  state.counters["frames"] = static_cast<double>(record.frames);
  state.counters["presents"] = static_cast<double>(record.presents);
  state.counters["step_mean"] =
      record.frames > 1 ? static_cast<double>(record.stepSum) / static_cast<double>(record.frames - 1) : 0.0;
  state.counters["step_max"] = static_cast<double>(record.stepMax);
  state.counters["gap_max_ms"] = static_cast<double>(record.gapMaxNs) / 1e6;
  state.counters["ticks_per_s"] = static_cast<double>(record.ticks) / (record.showSeconds - 0.02);
  state.counters["end_pos"] = record.endPosition;
  state.counters["end_row"] = record.endRow;
  state.counters["exit"] = record.exitStatus;
  state.counters["core"] = core;
}

void BM_ShowUnderLoadSdlAudio(benchmark::State& state) { ShowUnderLoad(state, SoundOutputKind::kSdl); }
void BM_ShowUnderLoadNoSound(benchmark::State& state) { ShowUnderLoad(state, SoundOutputKind::kNoSound); }

// Arg: 0 alone on the core, 1 beside a busy loop at nice 0, 2 beside one at nice 19.
BENCHMARK(BM_ShowUnderLoadSdlAudio)->ArgName("load")->Arg(kAlone)->Arg(kBusyLoop)->Arg(kNiceBusyLoop)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ShowUnderLoadNoSound)->ArgName("load")->Arg(kAlone)->Arg(kBusyLoop)->Arg(kNiceBusyLoop)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
