// A storm of runs ended at random moments: Escape or closing the window
// during the show, SIGINT, SIGTERM or SIGHUP during the show or while it is
// still starting up. Every run must end within a few seconds, with status 0
// for Escape and closing and by the signal itself otherwise, and leave
// nothing in its temporary directories. Trials run a few at a time, each
// with an X server of its own. The schedule comes from a seed
// (OXLIN_KILL_STORM_SEED, default 13) and is printed for each failing
// trial, so a failure can be replayed (OXLIN_KILL_STORM_TRIAL=N runs trial
// N of the schedule alone).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

constexpr int kTrials = 24;
constexpr int kParallelTrials = 8;
constexpr double kShowStartSeconds = 60;  // start-up until the window shows, under load
constexpr double kEndSeconds = 10;        // from the request to end until the exit

enum class Ending { kEscape, kClose, kSigint, kSigterm, kSighup };

struct Trial {
  Ending ending;
  bool duringStartUp;  // counted from the start of the process, not from the window
  double delaySeconds;
};

int SignalOf(Ending ending) {
  return ending == Ending::kSigint ? SIGINT : ending == Ending::kSigterm ? SIGTERM : SIGHUP;
}

std::string Describe(const Trial& trial) {
  static const char* const kNames[] = {"Escape", "window close", "SIGINT", "SIGTERM", "SIGHUP"};
  std::ostringstream text;
  text << kNames[static_cast<int>(trial.ending)] << " " << trial.delaySeconds << " s after "
       << (trial.duringStartUp ? "the start" : "the window showed");
  return text.str();
}

// Signals come during start-up in about a third of their trials, within the
// first 0.8 s; everything else 0-3 s into the show.
std::vector<Trial> Schedule(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Trial> trials;
  for (int i = 0; i < kTrials; ++i) {
    Trial trial;
    trial.ending = static_cast<Ending>(std::uniform_int_distribution<int>(0, 4)(random));
    bool signal = trial.ending != Ending::kEscape && trial.ending != Ending::kClose;
    trial.duringStartUp = signal && std::uniform_int_distribution<int>(0, 2)(random) == 0;
    trial.delaySeconds = std::uniform_real_distribution<double>(
        0.0, trial.duringStartUp ? 0.8 : 3.0)(random);
    trials.push_back(trial);
  }
  return trials;
}

// What went wrong in one trial ("" when nothing did).
std::string RunTrial(const Trial& trial) {
  Xvfb x;
  if (!x.Start()) return "Xvfb could not be started";
  TestDirectory run;
  TestDirectory logs;
  auto started = std::chrono::steady_clock::now();
  Child show = Child::Start({OxlinPath()}, ShowEnvironment(x.Display(), run.Path(), logs.Path()),
                            logs.Path());
  const auto delay = std::chrono::duration<double>(trial.delaySeconds);
  if (trial.duringStartUp) {
    std::this_thread::sleep_until(started + delay);
    kill(show.Pid(), SignalOf(trial.ending));
  } else {
    unsigned long window = WaitForWindow(x.Display(), show.Pid(), kShowStartSeconds);
    if (window == 0) return "no window; " + show.Errors();
    std::this_thread::sleep_for(delay);
    if (!show.Running()) return "ended by itself; " + show.Errors();
    int status = 0;
    if (trial.ending == Ending::kEscape) {
      RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
              CleanEnvironment({"DISPLAY=" + x.Display()}), &status);
    } else if (trial.ending == Ending::kClose) {
      if (!SendCloseRequest(x.Display(), window)) return "close request not sent";
    } else {
      kill(show.Pid(), SignalOf(trial.ending));
    }
  }
  int exit = show.Wait(kEndSeconds);
  std::ostringstream problem;
  if (exit == -1) {
    problem << "still running " << kEndSeconds << " s later";
  } else if (trial.ending == Ending::kEscape || trial.ending == Ending::kClose) {
    if (!WIFEXITED(exit) || WEXITSTATUS(exit) != 0) problem << "wait status " << exit;
  } else if (!WIFSIGNALED(exit) || WTERMSIG(exit) != SignalOf(trial.ending)) {
    problem << "wait status " << exit;
  }
  if (exit != -1 && !run.IsEmpty()) problem << " files left: " << *run.Entries().begin();
  if (!problem.str().empty()) problem << "; " << show.Errors();
  return problem.str();
}

TEST(OxlinKillStorm, EveryRunEndsAsAskedAndLeavesNothing) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  const char* seedText = std::getenv("OXLIN_KILL_STORM_SEED");
  const uint32_t seed = seedText != nullptr ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 13;
  std::vector<Trial> trials = Schedule(seed);
  if (const char* only = std::getenv("OXLIN_KILL_STORM_TRIAL")) {  // replays one trial
    trials = {trials.at(std::strtoul(only, nullptr, 10))};
  }

  std::vector<std::string> problems(trials.size());
  std::atomic<size_t> next = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallelTrials; ++w) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < trials.size(); i = next++) problems[i] = RunTrial(trials[i]);
    });
  }
  for (std::thread& worker : workers) worker.join();

  int endedSoundly = 0;
  for (size_t i = 0; i < trials.size(); ++i) {
    if (problems[i].empty()) {
      ++endedSoundly;
    } else {
      ADD_FAILURE() << "seed " << seed << ", trial " << i << " (" << Describe(trials[i])
                    << "): " << problems[i];
    }
  }
  RecordProperty("trials", static_cast<int>(trials.size()));
  EXPECT_EQ(endedSoundly, static_cast<int>(trials.size()));
}

}  // namespace
