// The whole show end to end, on the virtual clock with the real module and
// sound system: start-up, the seven scenes in order, each on the cue its
// music gives, the end at position 27 row 30 about 135.5 s after the music
// started, exit code 0, no file left, and two runs alike frame for frame and
// sample for sample. The same again on a disturbed clock (frames of many
// ticks, rows skipped, late wake-ups), for a few seeds. Each run is a fresh process (this test program started
// again for one disabled test), because the show's state is global and a
// run is meant to start from the program's initial state.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cpu_level.h"
#include "platform/vga.h"
#include "platform/dos_files.h"
#include "platform/show_seek.h"
#include "platform/virtual_clock_host.h"
#include "shell/frame_clock.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "sound/sound_options.h"
#include "volume_recorder.h"

namespace {

constexpr const char* kRecordVariable = "OXLIN_SHOW_RECORD";
constexpr const char* kDisturbVariable = "OXLIN_SHOW_DISTURB";

// A 64-bit running hash, a word at a time.
struct RunningHash {
  uint64_t value = 0xCBF29CE484222325ULL;
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      value = (value ^ word) * 0x100000001B3ULL;
      value ^= value >> 29;
    }
    for (size_t i = bytes & ~size_t{7}; i < bytes; ++i) value = (value ^ p[i]) * 0x100000001B3ULL;
  }
};

// Hashes the picture and the DAC at every frame boundary and notes which
// scene sampled which position and row.
class RecordingHost : public VirtualClockHost {
 public:
  void FrameBoundary() override {
    if (boundaries.empty()) {
      firstBoundaryTime = Now();
      progressDots = ProgressCounter;
      drivePath = DosDrivePath();
    }
    pictures.Add(Vga.memory, 64000);
    pictures.Add(Vga.dac, sizeof Vga.dac);
    pictures.Add(&Vga.crtc[9], 1);
    // FrameStep is still the step of the frame before this boundary.
    boundaries.push_back({CurrentSceneName, SongPosition, PatternRow, FrameStep});
  }
  [[noreturn]] void ExitProcess(int status) override {
    exitTime = Now();
    exitPosition = SongPosition;
    exitRow = PatternRow;
    VirtualClockHost::ExitProcess(status);
  }
  struct Boundary {
    std::string scene;
    int position, row, stepBefore;
  };
  std::vector<Boundary> boundaries;
  RunningHash pictures;
  uint64_t firstBoundaryTime = 0, exitTime = 0;
  int progressDots = 0;
  int exitPosition = -1, exitRow = -1;
  std::string drivePath;
};

class HashingSink : public AudioSink {
 public:
  void WriteAudio(const int16_t* samples, int frames, int channels) override {
    hash.Add(samples, sizeof(int16_t) * static_cast<size_t>(frames * channels));
    totalFrames += static_cast<uint64_t>(frames);
  }
  RunningHash hash;
  uint64_t totalFrames = 0;
};

// What one run of the show left behind.
struct ShowRecord {
  int exitStatus = -1;
  uint64_t pictureHash = 0, audioHash = 0, audioFrames = 0;
  uint64_t firstBoundaryTime = 0, exitTime = 0;
  int progressDots = 0;
  int exitPosition = -1, exitRow = -1;
  std::string drivePath;
  std::vector<int> volumes;
  std::vector<RecordingHost::Boundary> boundaries;
};

// Runs this test program again for the recording test alone and reads its
// record. With a `level`, the run uses that processor level (as a user would
// ask for it, through the environment); a `disturbSeed` other than 0 runs it
// on a disturbed clock. The record goes to a file made for this run alone:
// test programs of several builds run these tests at the same time, and
// one removed a name they shared while another had yet to read it.
ShowRecord RunShowInFreshProcess(const char* level = nullptr, uint64_t disturbSeed = 0) {
  std::string pattern = testing::TempDir() + "oxlin_show_record_XXXXXX";
  int recordFd = mkstemp(pattern.data());
  EXPECT_GE(recordFd, 0) << "cannot make " << pattern << ": " << std::strerror(errno);
  if (recordFd < 0) return {};
  close(recordFd);
  const std::string recordPath = pattern;
  pid_t child = fork();
  if (child == 0) {
    setenv(kRecordVariable, recordPath.c_str(), 1);
    if (level != nullptr) setenv("OXLIN_CPU_LEVEL", level, 1);
    setenv(kDisturbVariable, std::to_string(disturbSeed).c_str(), 1);
    execl("/proc/self/exe", "test_scenes", "--gtest_filter=ShowRun.DISABLED_RecordOneRun",
          "--gtest_also_run_disabled_tests", "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "recording run failed";
  ShowRecord record;
  std::ifstream in(recordPath);
  in >> record.exitStatus >> record.pictureHash >> record.audioHash >> record.audioFrames >>
      record.firstBoundaryTime >> record.exitTime >> record.progressDots >> record.exitPosition >> record.exitRow >> record.drivePath;
  size_t volumeCount = 0;
  in >> volumeCount;
  record.volumes.resize(volumeCount);
  for (int& volume : record.volumes) in >> volume;
  RecordingHost::Boundary b;
  while (in >> b.scene >> b.position >> b.row >> b.stepBefore) record.boundaries.push_back(b);
  std::remove(recordPath.c_str());
  return record;
}

// One run of the program, recorded; started only by RunShowInFreshProcess.
TEST(ShowRun, DISABLED_RecordOneRun) {
  const char* path = std::getenv(kRecordVariable);
  ASSERT_NE(path, nullptr);
  ReleaseSharedBuffers();  // the test main's; the program allocates its own
  RecordingHost host;
  const char* seed = std::getenv(kDisturbVariable);
  if (seed != nullptr) host.Disturb(std::strtoull(seed, nullptr, 10));
  SetHost(&host);
  HashingSink sink;
  SoundOptions options;
  options.output = SoundOutputKind::kCapture;
  options.captureSink = &sink;
  SoundPresetOptions(options);
  int exitStatus = -1;
  try {
    RunProgram();
  } catch (const ProcessExit& exit) {
    exitStatus = exit.status;
  }
  SetHost(nullptr);
  std::ofstream out(path);
  out << exitStatus << ' ' << host.pictures.value << ' ' << sink.hash.value << ' ' << sink.totalFrames << ' '
      << host.firstBoundaryTime << ' ' << host.exitTime << ' ' << host.progressDots << ' '
      << host.exitPosition << ' ' << host.exitRow << ' ' << host.drivePath << '\n';
  out << RecordedMasterVolumes.size();
  for (int volume : RecordedMasterVolumes) out << ' ' << volume;
  out << '\n';
  for (const auto& b : host.boundaries) {
    out << b.scene << ' ' << b.position << ' ' << b.row << ' ' << b.stepBefore << '\n';
  }
}

// First and last sampled (position, row) of a scene's boundaries.
struct SceneSpan {
  int firstPosition = -1, firstRow = -1, lastPosition = -1, lastRow = -1, frames = 0;
};

SceneSpan SpanOf(const ShowRecord& record, const std::string& scene, int fromPosition = 0) {
  SceneSpan span;
  for (const auto& b : record.boundaries) {
    if (b.scene != scene || b.position < fromPosition) continue;
    if (span.frames++ == 0) {
      span.firstPosition = b.position;
      span.firstRow = b.row;
    }
    span.lastPosition = b.position;
    span.lastRow = b.row;
  }
  return span;
}

TEST(Show, PlaysTheSevenScenesOnTheirCuesAndTwoRunsAreAlike) {
  ShowRecord first = RunShowInFreshProcess();
  ShowRecord second = RunShowInFreshProcess();
  ASSERT_GT(first.boundaries.size(), 6000u);

  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.progressDots, 77) << "25 from the tunnel map, 52 from the meshes";
  struct stat info;
  EXPECT_NE(stat(first.drivePath.c_str(), &info), 0) << "drive C and every file in it removed";

  // The scenes in order, each boundary of the show in one of them.
  const char* order[] = {"oxlin", "horblin", "tamrik", "vase", "tunnel", "mask", "sphere"};
  size_t next = 0;
  for (const auto& b : first.boundaries) {
    if (next < 7 && b.scene == order[next]) ++next;
    ASSERT_EQ(b.scene, order[next - 1]) << "scenes out of order";
  }
  EXPECT_EQ(next, 7u);

  // Each scene's last frame sampled its cue; each begins where the one before
  // ended. The mask and sphere passes poll the row while they draw, so their
  // last frame may have sampled the row before and met the cue by a poll.
  struct Cue {
    const char* scene;
    int lastPosition, lastRow;
    bool polls;
  };
  const Cue cues[] = {{"oxlin", 0, 29, false}, {"horblin", 1, 29, false}, {"tamrik", 6, 62, false},
                      {"vase", 10, 61, false}, {"mask", 17, 62, true},    {"sphere", 27, 30, true}};
  for (const Cue& cue : cues) {
    SceneSpan span = SpanOf(first, cue.scene);
    EXPECT_EQ(span.lastPosition, cue.lastPosition) << cue.scene;
    EXPECT_LE(span.lastRow, cue.lastRow) << cue.scene;
    EXPECT_GE(span.lastRow, cue.lastRow - (cue.polls ? 1 : 0)) << cue.scene;
  }
  EXPECT_EQ(first.exitPosition, 27);
  EXPECT_EQ(first.exitRow, 30) << "the show ends at row 30 of position 27";
  SceneSpan oxlin = SpanOf(first, "oxlin");
  EXPECT_EQ(oxlin.firstPosition, 0);
  EXPECT_EQ(oxlin.firstRow, 0);
  SceneSpan horblinFrames = SpanOf(first, "horblin", 1);
  EXPECT_EQ(horblinFrames.firstPosition, 1) << "horblin waits for position 1";
  EXPECT_EQ(horblinFrames.firstRow, 0);
  SceneSpan tunnel = SpanOf(first, "tunnel");
  EXPECT_EQ(tunnel.lastPosition, 14) << "the fade after the 45th beat, at row 48";
  EXPECT_GE(tunnel.lastRow, 48);
  EXPECT_LT(tunnel.lastRow, 56);
  for (size_t k = 1; k < 7; ++k) {
    SceneSpan before = SpanOf(first, order[k - 1]);
    SceneSpan after = SpanOf(first, order[k]);
    int gap = (after.firstPosition * 64 + after.firstRow) - (before.lastPosition * 64 + before.lastRow);
    EXPECT_GE(gap, 0) << order[k];
    EXPECT_LE(gap, 1) << order[k] << " starts within a row of the cue";
  }

  // 1694 rows of 80 ms from the music's start to row 30 of position 27; the
  // first frame ends its wait two ticks after the music starts.
  double seconds = static_cast<double>(first.exitTime - first.firstBoundaryTime + 20'000'000) / 1e9;
  EXPECT_GT(seconds, 135.50);
  EXPECT_LT(seconds, 135.60);
  EXPECT_EQ(first.exitTime, kShowLength) << "the length the command lines check a start against";
  EXPECT_GT(first.audioFrames, 48000u * 135u);

  // Half volume for the show, then the finale's fade with the rows of position 27.
  ASSERT_GT(first.volumes.size(), 60u);
  EXPECT_EQ(first.volumes.front(), 32);
  EXPECT_EQ(first.volumes[1], 31);
  EXPECT_EQ(first.volumes.back(), 1);
  EXPECT_TRUE(std::is_sorted(first.volumes.rbegin(), first.volumes.rend() - 1)) << "never louder again";

  EXPECT_EQ(first.boundaries.size(), second.boundaries.size());
  EXPECT_EQ(first.pictureHash, second.pictureHash) << "the same frames";
  EXPECT_EQ(first.audioHash, second.audioHash) << "the same audio";
  EXPECT_EQ(first.audioFrames, second.audioFrames);
  EXPECT_EQ(first.exitTime, second.exitTime);
}

// Every processor level this machine runs draws the same frames and mixes
// the same sound as the highest.
TEST(Show, EveryProcessorLevelGivesTheSamePicturesAndSound) {
  const ShowRecord highest = RunShowInFreshProcess();
  ASSERT_GT(highest.boundaries.size(), 6000u);
  for (CpuLevel level : CpuLevelsHere()) {
    if (level == ProcessorCpuLevel()) continue;
    const ShowRecord other = RunShowInFreshProcess(CpuLevelName(level));
    EXPECT_EQ(other.exitStatus, 0) << CpuLevelName(level);
    EXPECT_EQ(other.boundaries.size(), highest.boundaries.size()) << CpuLevelName(level);
    EXPECT_EQ(other.pictureHash, highest.pictureHash) << CpuLevelName(level);
    EXPECT_EQ(other.audioHash, highest.audioHash) << CpuLevelName(level);
    EXPECT_EQ(other.audioFrames, highest.audioFrames) << CpuLevelName(level);
  }
}

}  // namespace

namespace {

// Rows of music before (position, row), as the module plays them.
int RowIndex(int position, int row) {
  int rows = 0;
  for (int p = 0; p < position; ++p) rows += (p <= 1 || p >= 27) ? 32 : 64;
  return rows + row;
}

// Each scene's cue as a test of a sampled position and row.
bool CueMet(const std::string& scene, int position, int row) {
  if (scene == "oxlin") return row > 28 || position > 0;
  if (scene == "horblin") return (position >= 1 && row > 28) || position > 1;
  if (scene == "tamrik") return (position == 6 && row > 61) || position > 6;
  if (scene == "vase") return (position == 10 && row > 60) || position > 10;
  if (scene == "mask") return (position == 17 && row > 61) || position > 17;
  if (scene == "sphere") return (position > 26 && row > 29) || position > 27;
  return false;
}

class DisturbedShow : public testing::TestWithParam<uint64_t> {};

// A slow, loaded machine: frames of up to tens of ticks, rows skipped, the
// row changing in the middle of the flash passes, wake-ups after the retrace
// pulse. The show keeps its scene order and cues and ends on time, cleanly.
TEST_P(DisturbedShow, KeepsItsScenesCuesAndLength) {
  ShowRecord run = RunShowInFreshProcess(nullptr, GetParam());
  ASSERT_GT(run.boundaries.size(), 1000u);
  EXPECT_EQ(run.exitStatus, 0);
  struct stat info;
  EXPECT_NE(stat(run.drivePath.c_str(), &info), 0) << "drive C and every file in it removed";

  // The disturbance did what it is for.
  int longest = 0, skips = 0, longFrames = 0;
  for (size_t k = 1; k < run.boundaries.size(); ++k) {
    const auto& b = run.boundaries[k];
    longest = std::max(longest, b.stepBefore);
    if (b.stepBefore > 6) ++longFrames;
    const auto& a = run.boundaries[k - 1];
    if (RowIndex(b.position, b.row) - RowIndex(a.position, a.row) > 1) ++skips;
  }
  EXPECT_GE(longest, 30) << "frame steps from 6 to 30 and more";
  EXPECT_GT(longFrames, static_cast<int>(run.boundaries.size() / 10));
  EXPECT_GT(skips, 20) << "rows skipped between frames";

  // The seven scenes in order.
  const char* order[] = {"oxlin", "horblin", "tamrik", "vase", "tunnel", "mask", "sphere"};
  size_t next = 0;
  for (const auto& b : run.boundaries) {
    if (next < 7 && b.scene == order[next]) ++next;
    ASSERT_EQ(b.scene, order[next - 1]) << "scenes out of order";
  }
  ASSERT_EQ(next, 7u);

  // Each scene ends on the first frame that sampled its cue (horblin's own
  // frames are those from position 1 on); the mask and sphere passes poll the
  // row while they draw, so theirs may come a frame earlier by a poll, and
  // the end of the show is the sphere's cue as its last poll saw it.
  for (const char* scene : {"oxlin", "horblin", "tamrik", "vase", "mask", "sphere"}) {
    SCOPED_TRACE(scene);
    const bool polls = std::string(scene) == "mask" || std::string(scene) == "sphere";
    std::vector<RecordingHost::Boundary> frames;
    for (const auto& b : run.boundaries) {
      if (b.scene == scene && (std::string(scene) != "horblin" || b.position >= 1)) frames.push_back(b);
    }
    ASSERT_FALSE(frames.empty());
    size_t firstMet = frames.size();
    for (size_t k = 0; k < frames.size(); ++k) {
      if (CueMet(scene, frames[k].position, frames[k].row)) {
        firstMet = k;
        break;
      }
    }
    if (polls) {
      EXPECT_GE(firstMet + 2, frames.size()) << "ran on past its cue";
    } else {
      EXPECT_EQ(firstMet + 1, frames.size()) << "ended before or after its cue";
    }
  }
  EXPECT_TRUE(CueMet("sphere", run.exitPosition, run.exitRow))
      << "ended at " << run.exitPosition << "/" << run.exitRow;
  SceneSpan tunnel = SpanOf(run, "tunnel");
  EXPECT_GE(tunnel.lastPosition, 14) << "the fade after the 44th greeting";
  EXPECT_LE(tunnel.lastPosition, 15);

  // On time with the music: the sphere's cue comes 135.5 s after the music
  // started, plus at most the frame that found it.
  double seconds = static_cast<double>(run.exitTime - run.firstBoundaryTime + 20'000'000) / 1e9;
  EXPECT_GT(seconds, 135.50);
  EXPECT_LT(seconds, 135.60 + longest / 300.0);
  EXPECT_GT(run.audioFrames, 48000u * 135u);
  ASSERT_FALSE(run.volumes.empty());
  EXPECT_EQ(run.volumes.front(), 32);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DisturbedShow, testing::Values(1u, 2u, 3u));

}  // namespace
