// A small text notation for writing patterns, so that the song reads like
// a score rather than a list of cells.
//
//   Voice lead{kLead, 44};
//   WriteLine(pattern, 4, 0, lead, "A-2:4 D-3:4 E-3:2 F-3:6v | r:4 ...");
//   WriteDrums(pattern, 0, kKick, kKickHomeNote, "9...5...|9.......");
//   WriteArpeggios(pattern, 6, 0, pad, 2, "Dm:16 A#:16 Gm:16 A:16");
//   SetEffect(pattern, 0, 0, 0xF, 0x04);
//
// Line tokens are NOTE:ROWS followed by any of these flags:
//   v  vibrato from the second row on          f  volume slide down
//   F  slow volume slide down (every 2nd row)  <  volume slide up
//   p  tone portamento into the note
//   s  cut the note on its last row            @N volume N (0-64)
// NOTE is a letter, '-', '#' or 'b', and the octave 1-3 ("C-1" .. "B-3");
// "r" is a rest (volume 0) and "=" holds the sounding note on. A line may
// run past row 63: what lies beyond the pattern is dropped, which suits
// the delayed copies that make echoes. '|' is ignored.
//
// Drum strings have one character per row: '.' nothing, '1'-'9' a hit at
// volume 7*d+1, 'X' full volume, 'r' a hit retriggered every two ticks.
//
// Chord tokens are ROOT[QUALITY]:ROWS with quality "m" (minor), "" (major),
// "s" (suspended fourth) or "5" (fifth and octave); the root is taken in
// the given octave and the chord is played as an arpeggio effect.
//
// Every writer throws std::invalid_argument on a malformed token and on a
// cell that is already taken, so that a mistake in the score is caught
// when the song is generated rather than heard later.
#pragma once

#include <cstdint>
#include <string_view>

#include "instruments.h"
#include "mod_image.h"

// How a line is played: the instrument, its loudness, its effect settings,
// and a percentage applied to every volume (for quieter echo copies).
struct Voice {
  Instrument instrument;
  int volume;
  uint8_t vibrato = 0x62;     // 4xy: speed 6, depth 2
  uint8_t portamento = 0x08;  // 3xx speed
  uint8_t slideDown = 0x02;   // A0y
  uint8_t slideUp = 0x20;     // Ax0
  int volumePercent = 100;
};

// Note number (0 = C-1) of a name such as "D-2", "C#3" or "Bb1".
int ParseNote(std::string_view name);

// Scales every volume written from now on that is not the instrument's own
// (rounded, at most 64): one setting per section for its loudness.
void SetLevelPercent(int percent);

void SetEffect(Pattern& pattern, int channel, int row, uint8_t effect, uint8_t param);
// A note with its sample; a volume effect is added when the volume is not
// the instrument's default.
void Trigger(Pattern& pattern, int channel, int row, Instrument instrument, int note, int volume);

void WriteLine(Pattern& pattern, int channel, int startRow, const Voice& voice, std::string_view line);
void WriteDrums(Pattern& pattern, int channel, Instrument instrument, int note, std::string_view hits);
void WriteArpeggios(Pattern& pattern, int channel, int startRow, Instrument instrument, int octave,
                    std::string_view chords);
