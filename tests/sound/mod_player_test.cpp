// The replay routine's limits and the renderer's timing.
#include <gtest/gtest.h>

#include <memory>

#include "mod_builder.h"
#include "sound/mod_loader.h"
#include "sound/song_renderer.h"

namespace {

// Loads a test module, failing the test if it does not load.
ModModule Load(const std::vector<uint8_t>& bytes) {
  ModModule module;
  EXPECT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kOk);
  return module;
}

// One channel's period after `ticks` ticks of a row pattern with `effect`.
int PeriodAfter(int startPeriod, int speed, int effect, int parameter, int ticks) {
  ModBuilder mod(4);
  int s = mod.AddSample(SquareWave(32, 2));
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 0, startPeriod, s, 0xF, speed);
  for (int row = 1; row < 64; ++row) mod.SetCell(p, row, 0, 0, 0, effect, parameter);
  mod.SetOrders({p});
  ModModule module = Load(mod.Build());
  ModPlayerState player;
  StartModPlayer(player, &module);
  for (int t = 0; t < ticks; ++t) ProcessModTick(player);
  return player.voices[0].period;
}

TEST(ModPlayerTest, SlidesStopAtTheTrackersLimits) {
  EXPECT_EQ(PeriodAfter(Note("C-3"), 2, 0x1, 0x40, 4), 214 - 64);
  EXPECT_EQ(PeriodAfter(Note("C-3"), 2, 0x1, 0xFF, 10), 113);
  EXPECT_EQ(PeriodAfter(Note("C-1"), 2, 0x2, 0xFF, 10), 856);
  // Fine slides act on first ticks only: at speed 1 on every tick.
  EXPECT_EQ(PeriodAfter(Note("C-2"), 1, 0xE, 0x1F, 3), 428 - 30);
  EXPECT_EQ(PeriodAfter(Note("C-2"), 1, 0xE, 0x1F, 30), 113);
  EXPECT_EQ(PeriodAfter(Note("C-2"), 1, 0xE, 0x2F, 40), 856);
}

TEST(ModPlayerTest, SpeedZeroChangesNothingAndBreakPastTheLastRowGoesToRowZero) {
  ModBuilder mod(4);
  int a = mod.AddPattern();
  int b = mod.AddPattern();
  mod.SetCell(a, 0, 0, 0, 0, 0xF, 2);
  mod.SetCell(a, 1, 0, 0, 0, 0xF, 0);     // F00: speed stays 2
  mod.SetCell(a, 2, 0, 0, 0, 0xD, 0x64);  // "row 64": row 0
  mod.SetOrders({a, b});
  ModModule module = Load(mod.Build());
  ModPlayerState player;
  StartModPlayer(player, &module);
  for (int t = 0; t < 6; ++t) ProcessModTick(player);
  EXPECT_EQ(player.speed, 2);
  EXPECT_EQ(player.order, 1);
  EXPECT_EQ(player.row, 0);
}

TEST(ModPlayerTest, SongEndGoesOnAtTheRestartPosition) {
  ModBuilder mod(4);
  int a = mod.AddPattern();
  int b = mod.AddPattern();
  mod.SetCell(a, 0, 0, 0, 0, 0xF, 1);
  mod.SetCell(b, 0, 0, 0, 0, 0xD, 0);
  mod.SetOrders({a, b, b});
  mod.SetRestart(1);
  ModModule module = Load(mod.Build());
  ModPlayerState player;
  StartModPlayer(player, &module);
  for (int t = 0; t < 64 + 1 + 1; ++t) ProcessModTick(player);
  EXPECT_EQ(player.order, 1);  // 0, 1, 2, then back to 1
  EXPECT_EQ(player.row, 0);
}

// Row starts fall on the exact frame (within one) at a tempo whose ticks
// are not whole frames: 2.5 / 126 s is 952.38 frames at 48 kHz.
TEST(SongRendererTest, TicksCarryTheirFractionsWithoutDrift) {
  ModBuilder mod(4);
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 0, 0, 0, 0xF, 1);
  mod.SetCell(p, 0, 1, 0, 0, 0xF, 126);
  mod.SetOrders({p, p, p, p, p, p, p, p});
  ModModule module = Load(mod.Build());
  auto renderer = std::make_unique<SongRenderer>();
  StartSongRenderer(*renderer, &module, MixSettings{});
  int16_t frame[2];
  int lastRow = 0;
  int rowsSeen = 0;
  for (int64_t f = 0; rowsSeen < 8 * 64 - 1; ++f) {
    RenderSong(*renderer, frame, 1);
    int row = renderer->player.playingOrder * 64 + renderer->player.playingRow;
    if (row == lastRow) continue;
    lastRow = row;
    ++rowsSeen;
    // Row 0's tick ran at tempo 125 (960 frames); each later one is 120000 / 126.
    double exact = 960.0 + (row - 1) * 120000.0 / 126.0;
    ASSERT_NEAR(static_cast<double>(f), exact, 1.0) << "row " << row;
  }
}

TEST(SongRendererTest, OutputSaturatesInsteadOfWrapping) {
  ModBuilder mod(4);
  TestSample loud;
  loud.data.assign(64, 127);
  loud.loopLength = 64;
  int s = mod.AddSample(loud);
  int p = mod.AddPattern();
  for (int c = 0; c < 4; ++c) mod.SetCell(p, 0, c, Note("C-2"), s, 0x8, 0);  // all four hard left
  mod.SetOrders({p});
  ModModule module = Load(mod.Build());
  auto renderer = std::make_unique<SongRenderer>();
  StartSongRenderer(*renderer, &module, MixSettings{48000, true, SoundInterpolation::kNone, 100});
  std::vector<int16_t> pcm(2 * 4800);
  RenderSong(*renderer, pcm.data(), 4800);
  // Four channels of +127 at full volume on one side: 2 x full scale, held at the top.
  EXPECT_EQ(pcm[2 * 4000], 32767);
  EXPECT_EQ(pcm[2 * 4000 + 1], 0);
}

}  // namespace
