// The generator's building blocks: the score notation, the file writer and
// the integer sine that the instruments are made from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "fixed_point.h"
#include "mod_image.h"
#include "pattern_writer.h"

namespace {

// Checks the score generator from text to bytes: note names, the line, arpeggio and drum
// notations, the module writer, and the fixed-point sine and scaling. The notation tests write a
// short score into an empty Pattern and read single cells back through At, which takes the channel
// before the row although cells are stored by row. The refusal tests pair a wrong input with the
// std::invalid_argument it must raise.
const Cell& At(const Pattern& p, int channel, int row) {
  return p.cells[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

TEST(ScoreNotation, NoteNamesCoverTheThreeOctaves) {
  struct Case {
    const char* name;
    int note;
    uint16_t period;
  };
  // A note number is 12 per octave above the first plus the semitone, so A-2 is 12 + 9 = 21. C#1
  // and Db1 are two spellings of note 1.
  const Case cases[] = {{"C-1", 0, 856}, {"C#1", 1, 808}, {"Db1", 1, 808}, {"A-2", 21, 254},
                        {"Bb2", 22, 240}, {"C-3", 24, 214}, {"B-3", 35, 113}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNote(c.name), c.note) << c.name;
    EXPECT_EQ(NotePeriod(ParseNote(c.name)), c.period) << c.name;
  }
  // Cb1 and C-4 would be notes -1 and 36, just outside the range 0 to 35.
  for (const char* bad : {"Cb1", "C-4", "H-2", "C2", "C-0"}) EXPECT_THROW(ParseNote(bad), std::invalid_argument) << bad;
}

TEST(ScoreNotation, LineFlagsBecomeEffects) {
  Pattern p;
  Voice lead{kLead, 30};
  lead.vibrato = 0x62;
  lead.portamento = 0x10;
  lead.slideDown = 0x02;
  // The lengths place the items: D-3 on rows 0-2, G-3 on 3-5, the rest on 6, E-3 on 7-8, the hold
  // on 9 and F-3 on 10-11. A bar line takes no row.
  WriteLine(p, 4, 0, lead, "D-3:3v | G-3:3pvf | r:1 E-3:2s@20 =:1 F-3:2F");
  // Sample numbers in cells count from 1, because 0 means that the cell names no sample.
  EXPECT_EQ(At(p, 4, 0).sample, kLead + 1);
  EXPECT_EQ(At(p, 4, 0).period, 190);
  EXPECT_EQ(At(p, 4, 0).effect, 0xC) << "30 is not the lead's stored volume";
  EXPECT_EQ(At(p, 4, 0).param, 30);
  EXPECT_EQ(At(p, 4, 1).effect, 0x4);
  EXPECT_EQ(At(p, 4, 1).param, 0x62);
  // The glide: period only, tone portamento, then vibrato and a fade.
  EXPECT_EQ(At(p, 4, 3).sample, 0);
  EXPECT_EQ(At(p, 4, 3).period, 143);
  EXPECT_EQ(At(p, 4, 3).effect, 0x3);
  EXPECT_EQ(At(p, 4, 3).param, 0x10);
  EXPECT_EQ(At(p, 4, 4).effect, 0x4);
  EXPECT_EQ(At(p, 4, 5).effect, 0x6);
  EXPECT_EQ(At(p, 4, 5).param, 0x02);
  // A rest is volume 0; a cut note ends on its last row.
  EXPECT_EQ(At(p, 4, 6).effect, 0xC);
  EXPECT_EQ(At(p, 4, 6).param, 0);
  EXPECT_EQ(At(p, 4, 7).param, 20);
  EXPECT_EQ(At(p, 4, 8).effect, 0xE);
  // Extended effect C cuts the note at the tick in the low digit, here tick 2 of the row.
  EXPECT_EQ(At(p, 4, 8).param, 0xC2);
  EXPECT_EQ(At(p, 4, 9).period, 0) << "'=' holds";
  // The slow fade slides on every second row only.
  EXPECT_EQ(At(p, 4, 10).period, 160);
  EXPECT_EQ(At(p, 4, 11).effect, 0xA);
  EXPECT_EQ(At(p, 4, 12).period, 0);
}

TEST(ScoreNotation, LinesRunningPastThePatternAreCut) {
  Pattern p;
  // A-2 fills rows 62 and 63, so D-3 would start on row 64, which does not exist. Row 0 staying
  // empty shows that it does not wrap round.
  WriteLine(p, 5, 62, Voice{kLead, 44}, "A-2:2 D-3:4");
  EXPECT_EQ(At(p, 5, 62).period, 254);
  EXPECT_EQ(At(p, 5, 0).period, 0);
}

TEST(ScoreNotation, ChordsAndDrumsWriteTheirCells) {
  Pattern p;
  // The chords start on rows 0, 2 and 4, with the rest on row 3. The parameter holds two distances
  // above the root in semitones: 3 and 7 for minor, 4 and 7 for major, 7 and 12 for the bare
  // fifth.
  WriteArpeggios(p, 6, 0, kPad, 1, "Dm:2 A#:1 r:1 C5:1");
  EXPECT_EQ(At(p, 6, 0).sample, kPad + 1);
  EXPECT_EQ(At(p, 6, 0).param, 0x37);
  EXPECT_EQ(At(p, 6, 1).param, 0x37);
  EXPECT_EQ(At(p, 6, 2).sample, 0) << "keeps the volume of the chord before";
  EXPECT_EQ(At(p, 6, 2).param, 0x47);
  EXPECT_EQ(At(p, 6, 4).sample, kPad + 1) << "after a rest the sample sets the volume again";
  EXPECT_EQ(At(p, 6, 4).param, 0x7C);
  WriteDrums(p, 0, kKick, 12, "X.1|r");
  EXPECT_EQ(At(p, 0, 0).effect, 0) << "full volume is the kick's own";
  EXPECT_EQ(At(p, 0, 2).param, 8);
  EXPECT_EQ(At(p, 0, 3).param, 0x92);
}

TEST(ScoreNotation, MistakesInTheScoreAreRefused) {
  Pattern p;
  const Voice lead{kLead, 44};
  EXPECT_THROW(WriteLine(p, 4, 0, lead, "D-3"), std::invalid_argument) << "no length";
  EXPECT_THROW(WriteLine(p, 4, 0, lead, "D-3:0"), std::invalid_argument);
  EXPECT_THROW(WriteLine(p, 4, 0, lead, "D-3:2@65"), std::invalid_argument);
  EXPECT_THROW(WriteLine(p, 4, 0, lead, "D-3:1s"), std::invalid_argument) << "a cut needs two rows";
  EXPECT_THROW(WriteLine(p, 4, 0, lead, "D-3:2p@30"), std::invalid_argument) << "a glide keeps the volume";
  // B-3 is note 35, the last one, so the fifth above it would be note 42.
  EXPECT_THROW(WriteArpeggios(p, 6, 0, kPad, 3, "B5:4"), std::invalid_argument) << "above B-3";
  EXPECT_THROW(WriteArpeggios(p, 6, 0, kPad, 1, "Dq:4"), std::invalid_argument);
  EXPECT_THROW(WriteDrums(p, 0, kKick, 12, "x"), std::invalid_argument);
  Pattern taken;
  // Leaves a note on row 0 and a vibrato on row 1, so each of the next two calls meets an occupied
  // cell.
  WriteLine(taken, 4, 0, lead, "D-3:2v");
  EXPECT_THROW(WriteLine(taken, 4, 0, lead, "E-3:1"), std::invalid_argument) << "two notes in one cell";
  EXPECT_THROW(SetEffect(taken, 4, 1, 0xA, 0x01), std::invalid_argument) << "two effects in one cell";
}

TEST(ModWriter, RefusesWhatAPlayerCouldNotRead) {
  ModImage image;
  image.patterns.resize(1);
  image.order = {0};
  // The header takes 1084 bytes and one pattern 64 rows * 8 channels * 4 bytes = 2048. This image
  // is valid, and each copy below breaks one rule only.
  EXPECT_EQ(SerializeMod(image).size(), 1084u + 2048u);
  ModImage odd = image;
  // The format stores sample lengths in two-byte words, so an odd length cannot be written.
  odd.samples[0].data.resize(3);
  EXPECT_THROW(SerializeMod(odd), std::invalid_argument);
  ModImage loop = image;
  loop.samples[0].data.resize(64);
  // The loop would run from 32 to 96 in a sample of 64.
  loop.samples[0].loopStart = 32;
  loop.samples[0].loopLength = 64;
  EXPECT_THROW(SerializeMod(loop), std::invalid_argument);
  ModImage unreachable = image;
  unreachable.patterns.resize(2);
  EXPECT_THROW(SerializeMod(unreachable), std::invalid_argument) << "pattern 1 is never played";
  ModImage missing = image;
  missing.order = {1};
  EXPECT_THROW(SerializeMod(missing), std::invalid_argument);
}

TEST(FixedPoint, IntegerSineFollowsTheRealOne) {
  int worst = 0;
  for (uint32_t i = 0; i < 4096; ++i) {
    // 4096 steps of 2^20 make one full turn of 2^32, and the offset keeps the phases off round
    // values.
    const uint32_t phase = i * 1048576u + 12345u;
    const double exact = 32767 * std::sin(2 * std::numbers::pi * phase / 4294967296.0);
    worst = std::max(worst, static_cast<int>(std::lround(std::fabs(Sine(phase) - exact))));
  }
  EXPECT_LE(worst, 2);
  EXPECT_EQ(Sine(0), 0);
  EXPECT_EQ(Sine(1u << 30), 32767);
  EXPECT_EQ(Sine(3u << 30), -32767);
}

TEST(FixedPoint, NormalizingScalesThePeakAndKeepsSigns) {
  // The largest magnitude, 2000, becomes 100, so everything is divided by 20. A peak of 128 would
  // not fit in int8_t.
  const std::vector<int8_t> out = NormalizeTo8Bit({0, 1000, -2000, 500}, 100);
  EXPECT_EQ(out, (std::vector<int8_t>{0, 50, -100, 25}));
  EXPECT_THROW(NormalizeTo8Bit({1}, 128), std::invalid_argument);
}

}  // namespace
