// Parses the score notation and writes cells into patterns.
#include "pattern_writer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns score text into pattern cells. Lines and chord strings are split into words and then into
// tokens, while drum strings are read character by character; both end in PutPeriod for notes and
// SetEffect for effects, which refuse to replace different content. A cell has room for one
// effect, so volume, arpeggio, glide and slides compete for it, and much of the logic decides
// which one gets it. The section level is shared state that Trigger reads, so it has to be set
// before a section is written.
struct Token {
  std::string_view head;   // note, chord, "r" or "="
  int rows = 0;
  std::string_view flags;  // everything after the row count
};

// Splits a line into whitespace-separated tokens, dropping bar lines.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
    // Trailing spaces or bar lines leave an empty last word, which is not a token.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

[[noreturn]] void Fail(std::string_view what, std::string_view where) {
  throw std::invalid_argument(std::string(what) + ": \"" + std::string(where) + "\"");
}

// Reads HEAD:ROWS[FLAGS].
Token ParseToken(std::string_view word) {
  const size_t colon = word.find(':');
  if (colon == std::string_view::npos || colon == 0) Fail("token without ':'", word);
  Token token;
  token.head = word.substr(0, colon);
  size_t i = colon + 1;
  while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) {
    token.rows = token.rows * 10 + (word[i] - '0');
    ++i;
  }
  // A missing count leaves rows at 0 and is refused here too.
  if (token.rows <= 0 || token.rows > kRows) Fail("row count must be 1-64", word);
  token.flags = word.substr(i);
  return token;
}

// The value after '@' in the flags, or `fallback`.
int ExplicitVolume(std::string_view flags, int fallback) {
  const size_t at = flags.find('@');
  if (at == std::string_view::npos) return fallback;
  int value = 0;
  size_t i = at + 1;
  if (i >= flags.size()) Fail("'@' without a volume", flags);
  while (i < flags.size() && std::isdigit(static_cast<unsigned char>(flags[i]))) {
    value = value * 10 + (flags[i] - '0');
    ++i;
  }
  if (value > 64) Fail("volume above 64", flags);
  return value;
}

// Looks only in front of '@', so flags must precede the volume: "16<@12" slides up from volume 12.
// Without '@' the whole text is searched.
bool HasFlag(std::string_view flags, char flag) {
  const size_t at = flags.find('@');
  return flags.substr(0, at).find(flag) != std::string_view::npos;
}

int Semitone(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

// Root semitone and accidental of a chord or note name; returns the
// number of characters read.
size_t ParsePitchClass(std::string_view name, int& semitone) {
  if (name.empty() || Semitone(name[0]) < 0) Fail("unknown pitch", name);
  semitone = Semitone(name[0]);
  if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
    // The result may leave 0-11: Cb gives -1 and B# gives 12. Callers add the octave before
    // checking the range, so "Cb2" becomes note 11, the same as B-1.
    semitone += name[1] == '#' ? 1 : -1;
    return 2;
  }
  return 1;
}

Cell& At(Pattern& pattern, int channel, int row) {
  if (channel < 0 || channel >= kChannels || row < 0 || row >= kRows)
    throw std::invalid_argument("cell outside the pattern");
  return pattern.cells[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

// Sample 0 writes a pitch alone, which leaves the channel's volume as it is. Only the note half of
// the cell is checked here; SetEffect guards the effect half.
void PutPeriod(Pattern& pattern, int channel, int row, int note, uint8_t sample) {
  Cell& cell = At(pattern, channel, row);
  if (cell.period != 0 || cell.sample != 0)
    throw std::invalid_argument("two notes in channel " + std::to_string(channel) + " row " + std::to_string(row));
  cell.period = NotePeriod(note);
  cell.sample = sample;
}

// Cells count samples from 1 because 0 means "none".
uint8_t SampleNumber(Instrument instrument) { return static_cast<uint8_t>(instrument + 1); }

int DefaultVolume(Instrument instrument) { return kInstrumentVolumes[static_cast<size_t>(instrument)]; }

// The arpeggio parameter of a chord quality.
uint8_t ArpeggioOf(std::string_view quality, std::string_view word) {
  // Each nibble is a distance in semitones above the root: 0x47 adds the major third (4) and the
  // fifth (7).
  if (quality.empty()) return 0x47;
  if (quality == "m") return 0x37;
  if (quality == "s") return 0x57;
  if (quality == "5") return 0x7C;
  Fail("unknown chord quality", word);
}

bool InPattern(int row) { return row >= 0 && row < kRows; }

// The effect on the rows of a note after its first, by the note's flags.
void WriteHeldRow(Pattern& pattern, int channel, int row, int index, const Voice& voice, std::string_view flags) {
  // Vibrato takes precedence over gliding: a note flagged "pv" glides on its first row only and
  // vibrates on the rest.
  const bool vibrato = HasFlag(flags, 'v');
  const bool slow = HasFlag(flags, 'F');
  const bool down = HasFlag(flags, 'f') || slow;
  const bool up = HasFlag(flags, '<');
  if (down && up) Fail("slide both up and down", flags);
  const uint8_t slide = down ? voice.slideDown : voice.slideUp;
  // A slow fade slides on every second row only.
  const bool slideHere = (down || up) && (!slow || index % 2 == 1);
  if (vibrato) {
    // 6xy keeps the vibrato of the row before and slides the volume.
    if (slideHere && index >= 2) SetEffect(pattern, channel, row, 0x6, slide);
    else SetEffect(pattern, channel, row, 0x4, voice.vibrato);
  } else if (slideHere) {
    SetEffect(pattern, channel, row, 0xA, slide);
  } else if (HasFlag(flags, 'p') && !down && !up) {
    SetEffect(pattern, channel, row, 0x3, 0x00);  // keep gliding
  }
}

}  // namespace

int ParseNote(std::string_view name) {
  if (name.size() != 3 || (name[1] != '-' && name[1] != '#' && name[1] != 'b')) Fail("note must look like C-2", name);
  int semitone = 0;
  ParsePitchClass(name, semitone);
  const int octave = name[2] - '0';
  if (octave < 1 || octave > 3) Fail("octave must be 1-3", name);
  // "C#3" gives 2 * 12 + 1 = 25.
  const int note = (octave - 1) * 12 + semitone;
  if (note < 0 || note >= kNoteCount) Fail("note outside C-1..B-3", name);
  return note;
}

void SetEffect(Pattern& pattern, int channel, int row, uint8_t effect, uint8_t param) {
  Cell& cell = At(pattern, channel, row);
  // Writing the identical effect twice is accepted; only a differing one is a conflict. Effect 0
  // with parameter 0 counts as free.
  const bool taken = cell.effect != 0 || cell.param != 0;
  if (taken && (cell.effect != effect || cell.param != param))
    throw std::invalid_argument("two effects in channel " + std::to_string(channel) + " row " + std::to_string(row));
  cell.effect = effect;
  cell.param = param;
}

namespace {
// Stays in force across patterns until the next SetLevelPercent; cells already written do not
// change.
int LevelPercent = 100;
}  // namespace

void SetLevelPercent(int percent) {
  if (percent < 1 || percent > 400) throw std::invalid_argument("level outside 1-400 %");
  LevelPercent = percent;
}

void Trigger(Pattern& pattern, int channel, int row, Instrument instrument, int note, int volume) {
  if (volume < 0 || volume > 64) throw std::invalid_argument("volume outside 0-64");
  // A note at the instrument's own volume keeps it, so that its cell stays
  // free for an arpeggio or a slide; the others follow the section's level.
  if (volume != DefaultVolume(instrument)) volume = std::min(64, (volume * LevelPercent + 50) / 100);
  // The comparison with the default is repeated after scaling, since a scaled volume can land on
  // it. A kick at 50 and level 170 comes to 85, is capped at 64, the kick's own volume, and needs
  // no effect.
  PutPeriod(pattern, channel, row, note, SampleNumber(instrument));
  if (volume != DefaultVolume(instrument)) SetEffect(pattern, channel, row, 0xC, static_cast<uint8_t>(volume));
}

void WriteLine(Pattern& pattern, int channel, int startRow, const Voice& voice, std::string_view line) {
  int row = startRow;
  for (std::string_view word : SplitWords(line)) {
    const Token token = ParseToken(word);
    if (token.head == "r") {
      // One volume 0 silences the channel until a later note or effect raises it, so the rest's
      // other rows stay empty.
      if (InPattern(row)) SetEffect(pattern, channel, row, 0xC, 0);
    } else if (token.head != "=") {
      const int note = ParseNote(token.head);
      // Voice scaling comes first and rounds down: a lead at 64 with 90 percent becomes 57, no
      // longer its default, so Trigger then applies the section level to it.
      const int volume = ExplicitVolume(token.flags, voice.volume) * voice.volumePercent / 100;
      const bool glide = HasFlag(token.flags, 'p');
      if (InPattern(row)) {
        if (glide) {
          if (token.flags.find('@') != std::string_view::npos) Fail("a glide keeps the volume", word);
          // The glide takes the effect slot, leaving no room for a volume, and a sample number
          // would reset the volume to the stored one.
          PutPeriod(pattern, channel, row, note, 0);
          SetEffect(pattern, channel, row, 0x3, voice.portamento);
        } else {
          Trigger(pattern, channel, row, voice.instrument, note, volume);
        }
      }
      for (int index = 1; index < token.rows; ++index)
        if (InPattern(row + index)) WriteHeldRow(pattern, channel, row + index, index, voice, token.flags);
      if (HasFlag(token.flags, 's')) {
        if (token.rows < 2) Fail("a cut note needs two rows", word);
        const int last = row + token.rows - 1;
        if (InPattern(last)) {
          // Written directly because WriteHeldRow may already have put a vibrato or slide on this
          // row, which SetEffect would refuse to replace. For "D-1:6s" at row 0 the cut lands on
          // row 5, after two ticks.
          Cell& cell = At(pattern, channel, last);
          cell.effect = 0xE;
          cell.param = 0xC2;
        }
      }
    }
    // Advances for rests, holds and dropped notes alike, so later tokens keep their place.
    row += token.rows;
  }
}

void WriteDrums(Pattern& pattern, int channel, Instrument instrument, int note, std::string_view hits) {
  int row = 0;
  for (char c : hits) {
    // Separators take no row. A '.' takes one but leaves its cell untouched, so several strings
    // can share a channel if their hits fall on different rows.
    if (c == ' ' || c == '|') continue;
    if (row >= kRows) Fail("drum line longer than a pattern", hits);
    if (c >= '1' && c <= '9') {
      // '5' gives 36 and '9' gives 64, the same as 'X'.
      Trigger(pattern, channel, row, instrument, note, std::min(64, (c - '0') * 7 + 1));
    } else if (c == 'X') {
      Trigger(pattern, channel, row, instrument, note, 64);
    } else if (c == 'r') {
      // Bypasses Trigger because the retrigger needs the effect slot; the hit sounds at the
      // instrument's stored volume, whatever the section level.
      PutPeriod(pattern, channel, row, note, SampleNumber(instrument));
      SetEffect(pattern, channel, row, 0xE, 0x92);
    } else if (c != '.') {
      Fail("unknown drum character", hits);
    }
    ++row;
  }
}

void WriteArpeggios(Pattern& pattern, int channel, int startRow, Instrument instrument, int octave,
                    std::string_view chords) {
  int row = startRow;
  bool volumeKnown = false;  // after a rest the sample must be given again
  for (std::string_view word : SplitWords(chords)) {
    const Token token = ParseToken(word);
    if (token.head == "r") {
      if (InPattern(row)) SetEffect(pattern, channel, row, 0xC, 0);
      volumeKnown = false;
    } else if (token.head != "=") {
      int semitone = 0;
      const size_t used = ParsePitchClass(token.head, semitone);
      const uint8_t arpeggio = ArpeggioOf(token.head.substr(used), word);
      const int root = (octave - 1) * 12 + semitone;
      // Checks the highest arpeggio notes as well as the root: a major chord on A in octave 3 has
      // root 33 and would reach 40, so it is refused.
      if (root < 0 || root + (arpeggio >> 4) >= kNoteCount || root + (arpeggio & 0xF) >= kNoteCount)
        Fail("chord outside the note range", word);
      for (int index = 0; index < token.rows; ++index) {
        const int r = row + index;
        if (!InPattern(r)) continue;
        // Later chords change only the pitch and keep the current volume. After a rest that volume
        // is 0, and the sample number brings back the stored one.
        if (index == 0) PutPeriod(pattern, channel, r, root, volumeKnown ? 0 : SampleNumber(instrument));
        // An arpeggio acts only on the row that holds it, so each row of the chord repeats it.
        // This fills the effect slot, so chords cannot carry a volume and the section level does
        // not reach them.
        SetEffect(pattern, channel, r, 0x0, arpeggio);
      }
      volumeKnown = true;
    }
    row += token.rows;
  }
}
