// ProTracker's pitch and waveform tables.
//
//   uint16_t period = ProTrackerPeriods[finetune][note];   // note 0 = C-1 ... 35 = B-3
//   int index = NoteIndexForPeriod(period);               // into the finetune 0 row
#pragma once

#include <cstdint>

inline constexpr int kNotesPerFinetune = 36;
inline constexpr uint16_t kLowestPeriod = 113;   // B-3: slides stop here
inline constexpr uint16_t kHighestPeriod = 856;  // C-1

// Row f is finetune f (0-7) or f - 16 (8-15, that is -8..-1), 36 notes each.
extern const uint16_t ProTrackerPeriods[16][kNotesPerFinetune];
// Quarter of the vibrato and tremolo sine, 32 steps of a half wave.
extern const uint8_t VibratoSine[32];

// The first note whose period in `row` is at or below `period` (the
// tracker's way of finding a note); the last note when every one is above.
int NoteIndexForPeriod(const uint16_t* row, uint16_t period);
