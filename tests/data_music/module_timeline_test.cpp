// The module's timeline as the show's cues rely on it: checked with a
// reference player (libopenmpt, used here only) and with the timeline
// reader of the spectrogram tool, which must agree with it.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mod_timeline.h"
#include "music_file.h"

namespace {

constexpr int kSampleRate = 48000;
constexpr size_t kChunk = 480;       // 10 ms
constexpr size_t kChunksPerRow = 8;  // 4 ticks of 20 ms
constexpr double kSongSeconds = 140.8;

// (position, row) of every row in playing order: 32 rows at the title
// pattern's positions 0, 1, 27, 28, 29 and 64 everywhere else.
std::vector<std::pair<int, int>> ExpectedRows() {
  std::vector<std::pair<int, int>> rows;
  for (int position = 0; position < 30; ++position) {
    const int count = position <= 1 || position >= 27 ? 32 : 64;
    for (int row = 0; row < count; ++row) rows.emplace_back(position, row);
  }
  return rows;
}

std::unique_ptr<openmpt::module> LoadReference(std::ostream& log) {
  auto module = std::make_unique<openmpt::module>(CommittedModule(), log);
  module->ctl_set_text("play.at_end", "stop");
  return module;
}

TEST(ModuleTimeline, ReferencePlayerLoadsItWithoutWarnings) {
  std::ostringstream log;
  auto module = LoadReference(log);
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(module->get_metadata("warnings"), "");
  EXPECT_EQ(module->get_num_channels(), 8);
  EXPECT_EQ(module->get_num_orders(), 30);
  EXPECT_EQ(module->get_num_patterns(), 14);
  EXPECT_NEAR(module->get_duration_seconds(), kSongSeconds, 1e-9);
}

TEST(ModuleTimeline, EveryRowLastsEightyMillisecondsInTheShowsOrder) {
  std::ostringstream log;
  auto module = LoadReference(log);
  const auto expected = ExpectedRows();
  ASSERT_EQ(expected.size(), 1760u);
  std::vector<float> left(kChunk), right(kChunk);
  size_t chunks = 0;
  size_t frames = 0;
  while (const size_t read = module->read(kSampleRate, kChunk, left.data(), right.data())) {
    frames += read;
    const size_t index = chunks / kChunksPerRow;
    ++chunks;
    ASSERT_LT(index, expected.size());
    ASSERT_EQ(module->get_current_order(), expected[index].first) << "chunk " << chunks;
    ASSERT_EQ(module->get_current_row(), expected[index].second) << "chunk " << chunks;
  }
  EXPECT_EQ(chunks, expected.size() * kChunksPerRow);
  EXPECT_EQ(frames, static_cast<size_t>(std::lround(kSongSeconds * kSampleRate)));
}

// What a listener meets in another player: libopenmpt as it comes (no
// gain, full stereo separation, its windowed-sinc interpolation) mixes a
// module about 6 dB hotter than the show's master volume 32, so this is
// where the piece's loudest moment has the least room.
TEST(ModuleTimeline, LoudestMomentDoesNotClipInTheReferencePlayerAsItComes) {
  std::ostringstream log;
  auto module = LoadReference(log);
  EXPECT_EQ(module->get_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL), 0);
  EXPECT_EQ(module->get_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT), 100);
  EXPECT_EQ(module->get_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH), 8);
  std::vector<float> left(kChunk), right(kChunk);
  float peak = 0;
  while (const size_t read = module->read(kSampleRate, kChunk, left.data(), right.data()))
    for (size_t i = 0; i < read; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  RecordProperty("peak_dbfs", std::to_string(20 * std::log10(peak)));
  EXPECT_GT(peak, 0.5f) << "the song is far too quiet";
  EXPECT_LT(peak, 1.0f);
}

TEST(ModuleTimeline, OwnTimelineReaderAgreesWithTheReferencePlayer) {
  const ModTimeline timeline = ReadModTimeline(CommittedModule());
  const auto expected = ExpectedRows();
  ASSERT_EQ(timeline.rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(timeline.rows[i].position, expected[i].first);
    EXPECT_EQ(timeline.rows[i].row, expected[i].second);
    EXPECT_NEAR(timeline.rows[i].start, 0.08 * static_cast<double>(i), 1e-9);
  }
  EXPECT_NEAR(timeline.length, kSongSeconds, 1e-9);
  // Scene changes: horblin waits for 1:0; the show ends at 27:30, two title
  // patterns and 25 full patterns plus 30 rows after the start.
  EXPECT_NEAR(timeline.RowStart(1, 0), 2.56, 1e-9);
  EXPECT_NEAR(timeline.RowStart(27, 30), 2 * 2.56 + 25 * 5.12 + 30 * 0.08, 1e-9);
  EXPECT_THROW(timeline.RowStart(0, 40), std::out_of_range);
}

TEST(ModuleTimeline, OwnTimelineReaderFollowsBreaksJumpsAndSpeed) {
  // A 4-channel module of two patterns: pattern 0 sets speed 3 and breaks
  // on row 1 to row 2 of position 1; pattern 1 sets tempo 150 on row 2 and
  // jumps back to position 0 on row 3, which ends the song.
  std::vector<uint8_t> file(1084 + 2 * 1024, 0);
  file[950] = 2;
  file[952] = 0;
  file[953] = 1;
  std::copy_n("M.K.", 4, file.begin() + 1080);
  auto effect = [&](size_t pattern, size_t row, uint8_t fx, uint8_t param) {
    const size_t at = 1084 + pattern * 1024 + row * 16;
    file[at + 2] = fx;
    file[at + 3] = param;
  };
  effect(0, 0, 0xF, 0x03);
  effect(0, 1, 0xD, 0x02);
  effect(1, 2, 0xF, 150);
  effect(1, 3, 0xB, 0x00);
  const ModTimeline timeline = ReadModTimeline(file);
  ASSERT_EQ(timeline.rows.size(), 4u);
  EXPECT_EQ(timeline.rows[2].position, 1);
  EXPECT_EQ(timeline.rows[2].row, 2);
  EXPECT_NEAR(timeline.rows[2].start, 2 * 3 * 0.02, 1e-12);
  EXPECT_NEAR(timeline.length, 2 * 3 * 0.02 + 2 * 3 * 2.5 / 150, 1e-12);
}

TEST(ModuleTimeline, OwnTimelineReaderRejectsWhatIsNotAModule) {
  EXPECT_THROW(ReadModTimeline(std::vector<uint8_t>(100, 0)), std::invalid_argument);
  std::vector<uint8_t> file(1084 + 1024, 0);
  file[950] = 1;
  EXPECT_THROW(ReadModTimeline(file), std::invalid_argument) << "no signature";
  std::copy_n("M.K.", 4, file.begin() + 1080);
  file[952] = 5;
  EXPECT_THROW(ReadModTimeline(file), std::invalid_argument) << "pattern 5 lies past the end";
}

}  // namespace
