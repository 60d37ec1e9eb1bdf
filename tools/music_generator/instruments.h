// The seven synthesized instruments of the piece.
//
//   std::array<SampleData, kInstrumentCount> set = BuildInstruments();
//   // set[kBass] is played with sample number kBass + 1.
//
// Each instrument is made for the note at which the song plays it most:
// the drums sound as synthesized at their home notes below, the tonal ones
// hold a whole number of samples per cycle so that their notes are in tune
// with each other (bass: 64 samples per cycle, lead, pad and bell: 32).
#pragma once

#include <array>

#include "mod_image.h"

enum Instrument : int { kKick, kSnare, kHat, kBass, kLead, kPad, kBell, kInstrumentCount };

// Home notes (0 = C-1) at which the drums sound as synthesized.
inline constexpr int kKickHomeNote = 12;   // C-2
inline constexpr int kSnareHomeNote = 31;  // G-3, high enough for bright wires
inline constexpr int kHatHomeNote = 33;    // A-3, for a top end up to 14 kHz

// Byte lengths; together they make the 11814 bytes of sample data.
inline constexpr std::array<uint32_t, kInstrumentCount> kInstrumentBytes = {2000, 2600, 1000, 1024, 768, 2048, 2374};

// The volume stored with each instrument: a note played at it needs no
// volume effect, which leaves the cell's effect free for an arpeggio or
// a slide.
inline constexpr std::array<uint8_t, kInstrumentCount> kInstrumentVolumes = {64, 64, 48, 56, 64, 64, 52};

std::array<SampleData, kInstrumentCount> BuildInstruments();
