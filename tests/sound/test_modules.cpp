// The test modules.
#include "test_modules.h"

#include "data/embedded_data.h"
#include "mod_builder.h"
#include "sound/period_tables.h"

namespace {
constexpr int kSpeed = 0xF;
constexpr int kVolume = 0xC;
constexpr int kVolumeSlide = 0xA;
constexpr int kExtended = 0xE;
}  // namespace

// Cxx, Axy, fine volume slides, tremolo, note cut, 5xy and 6xy, sample volumes.
std::vector<uint8_t> VolumeEffectsModule() {
  ModBuilder mod(4);
  int square = mod.AddSample(SquareWave(32, 4));
  TestSample quiet = SineWave(64, 2);
  quiet.volume = 24;
  int soft = mod.AddSample(quiet);
  int hit = mod.AddSample(NoiseHit(6000, 7));
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 3, 0, 0, kSpeed, 4);
  for (int row = 0; row < 64; row += 8) {
    mod.SetCell(p, row, 0, Note("C-2"), square, kVolume, 8 * (row / 8) + 8);
    mod.SetCell(p, row + 2, 0, 0, 0, kVolumeSlide, 0x04);
    mod.SetCell(p, row + 3, 0, 0, 0, kVolumeSlide, 0x04);
    mod.SetCell(p, row + 4, 0, 0, 0, kVolumeSlide, 0x30);
    mod.SetCell(p, row + 6, 0, 0, 0, kExtended, 0xA5);   // fine up
    mod.SetCell(p, row + 7, 0, 0, 0, kExtended, 0xB9);   // fine down
    mod.SetCell(p, row + 1, 3, Note("A-1"), hit);
  }
  mod.SetCell(p, 0, 1, Note("G-2"), soft, 0x7, 0x48);    // tremolo, sine
  mod.SetCell(p, 4, 1, 0, 0, 0x7, 0x00);
  mod.SetCell(p, 8, 1, 0, 0, kExtended, 0x72);           // square tremolo
  mod.SetCell(p, 9, 1, 0, 0, 0x7, 0x6F);
  mod.SetCell(p, 16, 1, Note("G-2"), soft, kExtended, 0xC2);  // note cut on tick 2
  mod.SetCell(p, 20, 1, Note("G-2"), square, kExtended, 0xC0);
  mod.SetCell(p, 24, 1, Note("D-2"), square);
  for (int row = 25; row < 40; ++row) mod.SetCell(p, row, 1, 0, 0, kVolumeSlide, 0x02);
  mod.SetCell(p, 40, 1, Note("D-2"), square, kVolume, 0);
  for (int row = 41; row < 56; ++row) mod.SetCell(p, row, 1, 0, 0, kVolumeSlide, 0x30);
  mod.SetCell(p, 0, 2, Note("E-2"), square, 0x4, 0x44);
  mod.SetCell(p, 4, 2, 0, 0, 0x6, 0x02);                 // vibrato + slide down
  mod.SetCell(p, 5, 2, 0, 0, 0x6, 0x02);
  mod.SetCell(p, 12, 2, Note("C-2"), square);
  mod.SetCell(p, 13, 2, Note("G-2"), 0, 0x3, 0x08);
  mod.SetCell(p, 14, 2, 0, 0, 0x5, 0x03);                // tone portamento + slide down
  mod.SetCell(p, 15, 2, 0, 0, 0x5, 0x03);
  mod.SetCell(p, 16, 2, 0, 0, 0x5, 0x20);
  mod.SetOrders({p, p});
  return mod.Build();
}

// Slides, fine slides, arpeggio, tone portamento, glissando, vibrato waveforms, E5x.
std::vector<uint8_t> PitchEffectsModule() {
  ModBuilder mod(4);  // one tone per side: channel 0 left, channel 1 right
  int sine = mod.AddSample(SineWave(32, 8));
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 3, 0, 0, kSpeed, 4);
  // Channel 0: slides up and down, fine slides, arpeggio.
  mod.SetCell(p, 0, 0, Note("C-2"), sine);
  for (int row = 1; row < 8; ++row) mod.SetCell(p, row, 0, 0, 0, 0x1, 0x06);
  for (int row = 8; row < 16; ++row) mod.SetCell(p, row, 0, 0, 0, 0x2, 0x0A);
  mod.SetCell(p, 16, 0, Note("A-2"), sine, kExtended, 0x18);
  for (int row = 17; row < 24; ++row) mod.SetCell(p, row, 0, 0, 0, kExtended, 0x24);
  mod.SetCell(p, 24, 0, Note("C-2"), sine, 0x0, 0x47);
  for (int row = 25; row < 32; ++row) mod.SetCell(p, row, 0, 0, 0, 0x0, 0x37);
  for (int row = 32; row < 40; ++row) mod.SetCell(p, row, 0, 0, 0, 0x1, 0xF0);  // into the top limit
  for (int row = 40; row < 48; ++row) mod.SetCell(p, row, 0, 0, 0, 0x2, 0x10);
  // Channel 1: tone portamento, glissando, vibrato waveforms.
  mod.SetCell(p, 0, 1, Note("C-1"), sine);
  mod.SetCell(p, 1, 1, Note("C-3"), 0, 0x3, 0x10);
  for (int row = 2; row < 12; ++row) mod.SetCell(p, row, 1, 0, 0, 0x3, 0x00);
  mod.SetCell(p, 12, 1, 0, 0, kExtended, 0x31);           // glissando on
  mod.SetCell(p, 13, 1, Note("C-1"), 0, 0x3, 0x08);
  for (int row = 14; row < 24; ++row) mod.SetCell(p, row, 1, 0, 0, 0x3, 0x00);
  mod.SetCell(p, 24, 1, Note("E-2"), sine, 0x4, 0x8F);
  for (int row = 25; row < 32; ++row) mod.SetCell(p, row, 1, 0, 0, 0x4, 0x00);
  mod.SetCell(p, 32, 1, 0, 0, kExtended, 0x41);           // ramp
  for (int row = 33; row < 40; ++row) mod.SetCell(p, row, 1, 0, 0, 0x4, 0x6C);
  mod.SetCell(p, 40, 1, 0, 0, kExtended, 0x42);           // square
  for (int row = 41; row < 48; ++row) mod.SetCell(p, row, 1, 0, 0, 0x4, 0x00);
  mod.SetCell(p, 48, 1, Note("G-2"), sine, kExtended, 0x40);
  // Finetune set with E5x on a note, on the left again.
  mod.SetCell(p, 48, 0, Note("A-1"), sine, kExtended, 0x57);
  mod.SetCell(p, 52, 0, Note("A-1"), sine, kExtended, 0x59);
  mod.SetCell(p, 56, 0, Note("A-1"), sine);
  mod.SetCell(p, 60, 0, Note("A-1"), sine, 0x4, 0x2F);
  mod.SetOrders({p});
  return mod.Build();
}

// Sample offsets, a loop after a long first pass, retrigger, note delays, pattern delay.
std::vector<uint8_t> SampleEffectsModule() {
  ModBuilder mod(4);
  int hit = mod.AddSample(NoiseHit(12000, 3));
  TestSample tail = SineWave(48, 40);
  tail.loopStart = 48 * 30;   // plays on, then loops its last ten cycles
  tail.loopLength = 48 * 10;
  int looped = mod.AddSample(tail);
  int square = mod.AddSample(SquareWave(32, 2));
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 3, 0, 0, kSpeed, 4);
  for (int row = 0; row < 64; row += 4) {
    mod.SetCell(p, row, 0, Note("C-2"), hit, 0x9, static_cast<int>(row / 4 * 2));  // sample offsets
  }
  mod.SetCell(p, 2, 0, Note("C-2"), hit, 0x9, 0x60);   // past the end: silent
  mod.SetCell(p, 0, 1, Note("D-2"), looped);
  mod.SetCell(p, 8, 1, Note("D-2"), looped, 0x9, 0x04);
  mod.SetCell(p, 16, 1, Note("D-2"), looped, kExtended, 0x92);  // retrigger every 2 ticks
  mod.SetCell(p, 17, 1, 0, 0, kExtended, 0x93);
  mod.SetCell(p, 24, 1, Note("D-2"), looped, kExtended, 0xD2);  // note delay
  mod.SetCell(p, 25, 1, Note("F-2"), square, kExtended, 0xD3);
  mod.SetCell(p, 26, 1, Note("F-2"), 0, kExtended, 0xD6);       // delay past the row: never
  mod.SetCell(p, 32, 1, Note("D-2"), looped, kExtended, 0xEA);  // pattern delay shows in audio too
  mod.SetCell(p, 0, 2, Note("G-1"), square, 0xC, 32);
  mod.SetCell(p, 12, 2, 0, square);                             // sample number alone: volume back to 64
  mod.SetCell(p, 20, 2, Note("G-1"), 0);                        // note alone keeps the volume
  mod.SetOrders({p});
  return mod.Build();
}

// 8xx moving one channel across while others play.
std::vector<uint8_t> PanningModule() {
  ModBuilder mod(4);
  int square = mod.AddSample(SquareWave(32, 4));
  int hit = mod.AddSample(NoiseHit(3000, 11));
  int p = mod.AddPattern();
  mod.SetCell(p, 0, 3, 0, 0, kSpeed, 4);
  mod.SetCell(p, 0, 0, Note("C-2"), square);
  for (int row = 1; row < 64; row += 2) mod.SetCell(p, row, 0, 0, 0, 0x8, (row * 8) & 0xFF);
  for (int row = 0; row < 64; row += 2) mod.SetCell(p, row, 1, Note("C-3"), hit);
  for (int row = 0; row < 64; row += 3) mod.SetCell(p, row, 2, Note("G-1"), hit, kVolume, 40);
  mod.SetOrders({p});
  return mod.Build();
}

// The 36 notes of the table, four rows each.
std::vector<uint8_t> HeldNotesModule(int finetune) {
  ModBuilder mod(4);
  TestSample wave = SineWave(32, 8);
  wave.finetune = finetune;
  int sine = mod.AddSample(wave);
  std::vector<int> orders;
  for (int note = 0; note < 36; ++note) {
    if (note % 16 == 0) orders.push_back(mod.AddPattern());
    int row = (note % 16) * 4;
    mod.SetCell(orders.back(), row, 0, ProTrackerPeriods[0][note], sine);
  }
  mod.SetCell(0, 0, 1, 0, 0, kSpeed, 4);
  mod.SetOrders(orders);
  return mod.Build();
}

// Bass, lead, drums and pads on eight channels.
std::vector<uint8_t> BusyEightChannelModule() {
  ModBuilder mod(8);
  int bass = mod.AddSample(SquareWave(64, 4));
  int lead = mod.AddSample(SineWave(32, 16));
  int hat = mod.AddSample(NoiseHit(2000, 5));
  int kick = mod.AddSample(NoiseHit(6000, 9));
  TestSample padWave = SineWave(128, 4);
  padWave.volume = 40;
  int pad = mod.AddSample(padWave);
  static const char* kMelody[] = {"C-2", "E-2", "G-2", "C-3", "A-2", "F-2", "D-2", "G-1"};
  std::vector<int> orders;
  for (int p = 0; p < 4; ++p) {
    int pattern = mod.AddPattern();
    for (int row = 0; row < 64; ++row) {
      const char* note = kMelody[(row / 4 + p) % 8];
      if (row % 4 == 0) mod.SetCell(pattern, row, 0, Note(note), bass);
      if (row % 2 == 0) mod.SetCell(pattern, row, 1, Note(kMelody[(row + p) % 8]), lead, 0x4, 0x34);
      mod.SetCell(pattern, row, 2, Note("C-3"), hat, kVolume, row % 4 == 0 ? 48 : 24);
      if (row % 8 == 0) mod.SetCell(pattern, row, 3, Note("C-1"), kick);
      if (row % 16 == 0) mod.SetCell(pattern, row, 4, Note(note), pad);
      if (row % 16 == 0) mod.SetCell(pattern, row, 5, Note(kMelody[(row / 16 + 2) % 8]), pad);
      if (row % 16 == 0) mod.SetCell(pattern, row, 6, Note(kMelody[(row / 16 + 4) % 8]), pad);
      if (row % 8 == 4) mod.SetCell(pattern, row, 7, Note(note), lead, 0x0, 0x37);
    }
    mod.SetCell(pattern, 0, 7, Note("C-2"), lead, kSpeed, 4);
    orders.push_back(pattern);
  }
  mod.SetOrders({0, 1, 2, 3, 0, 1, 2, 3});
  return mod.Build();
}

std::vector<uint8_t> ShowModule() { return {EmbeddedModule, EmbeddedModule + EmbeddedModuleSize}; }
