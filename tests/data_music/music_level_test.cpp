// The piece as the show plays it is loud enough without clipping, calm and
// driving sections stand apart, the top end is bright, and the drums hit
// on the rows where the pictures flash.
#include <gtest/gtest.h>

#include <cstdio>

#include "music_file.h"
#include "music_measures.h"

namespace {

// One render for all the tests: positions 0-26, before the show's closing fade.
struct PieceFixture {
  ModTimeline timeline = ReadModTimeline(CommittedModule());
  size_t end = FrameAt(timeline, 27, 0);
  ShowRender render = RenderForShow(CommittedModule(), static_cast<double>(end) / kRenderRate + 0.1);
};

const PieceFixture& Piece() {
  static const PieceFixture piece;
  return piece;
}

struct Section {
  const char* name;
  int first, last;
};

constexpr Section kSections[] = {{"titles", 0, 1}, {"tamrik", 2, 6},  {"vase", 7, 10},
                                 {"tunnel", 11, 14}, {"mask", 15, 17}, {"finale", 18, 26}};

double SectionRms(const Section& s) {
  const PieceFixture& p = Piece();
  return RmsDecibels(p.render, FrameAt(p.timeline, s.first, 0), FrameAt(p.timeline, s.last + 1, 0));
}

TEST(MusicLevel, LoudWithoutClipping) {
  const PieceFixture& p = Piece();
  const double rms = RmsDecibels(p.render, 0, p.end);
  const double peak = PeakDecibels(p.render, 0, p.end);
  std::printf("whole piece: %.1f dBFS RMS, peak %.1f dBFS\n", rms, peak);
  EXPECT_GE(rms, -18.5);
  EXPECT_LE(rms, -17.0);
  EXPECT_LE(peak, -1.0);
  EXPECT_EQ(ClippedSamples(p.render, 0, p.end), 0u);
}

TEST(MusicLevel, TheVaseIsCalmAndTheFinaleTheClimax) {
  double quietest = 0, loudest = -200;
  const char* loudestName = "";
  for (const Section& s : kSections) {
    const double rms = SectionRms(s);
    const PieceFixture& p = Piece();
    std::printf("%-7s %.1f dBFS RMS, peak %.1f\n", s.name, rms,
                PeakDecibels(p.render, FrameAt(p.timeline, s.first, 0), FrameAt(p.timeline, s.last + 1, 0)));
    if (rms > loudest) {
      loudest = rms;
      loudestName = s.name;
    }
  }
  quietest = SectionRms(kSections[2]);
  for (const Section& s : kSections) EXPECT_GE(SectionRms(s), quietest) << s.name << " below the vase";
  EXPECT_STREQ(loudestName, "finale");
  EXPECT_GE(loudest - quietest, 6.0) << "calm and driving sections stand apart";
}

TEST(MusicLevel, BrightTopEnd) {
  const PieceFixture& p = Piece();
  const double upper = BandShareDecibels(p.render, 0, p.end, 4000, 8000);
  const double top = BandShareDecibels(p.render, 0, p.end, 8000, 12000);
  std::printf("4-8 kHz %.1f dB, 8-12 kHz %.1f dB of the total\n", upper, top);
  EXPECT_GE(upper, -19.0);
  EXPECT_GE(top, -25.0);
}

// The scenes' flash rules: tamrik rows 0 and 32, the greetings every
// fourth row from position 12, the mask every fourth row, the finale
// every fourth row until position 24.
constexpr FlashRule kFlashRules[] = {{2, 6, 32}, {12, 14, 4}, {15, 17, 4}, {18, 23, 4}};

TEST(MusicLevel, TheLowBandHitsOnTheFlashRows) {
  const PieceFixture& p = Piece();
  for (const FlashRule& rule : kFlashRules) {
    const double lift = FlashLiftDecibels(p.render, p.timeline, rule);
    std::printf("positions %d-%d every %d rows: flash rows %+.1f dB in the low band\n", rule.first, rule.last,
                rule.every, lift);
    EXPECT_GE(lift, 3.0) << "positions " << rule.first << "-" << rule.last;
  }
}

// In the score itself: a kick (sample 1) or a snare (sample 2) starts on
// every flash row.
TEST(MusicLevel, EveryFlashRowHasAKickOrASnare) {
  const std::vector<uint8_t>& file = CommittedModule();
  for (const FlashRule& rule : kFlashRules) {
    for (int position = rule.first; position <= rule.last; ++position) {
      const size_t pattern = file[952 + static_cast<size_t>(position)];
      for (size_t row = 0; row < 64; row += static_cast<size_t>(rule.every)) {
        bool hit = false;
        for (size_t channel = 0; channel < kModChannels; ++channel) {
          const ModCell cell = CellAt(file, pattern, row, channel);
          hit = hit || ((cell.sample == 1 || cell.sample == 2) && cell.period != 0);
        }
        EXPECT_TRUE(hit) << "position " << position << " row " << row;
      }
    }
  }
}

}  // namespace
