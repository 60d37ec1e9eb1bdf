// The score. The piece is in D minor; a row is a sixteenth note at 187.5
// beats per minute, so the main groove feels like a half-time breakbeat
// at about 94 and the tunnel and mask sections drive on a beat every four
// rows. Chords change every 16 rows unless a section says otherwise.
#include "song.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "instruments.h"
#include "pattern_writer.h"

namespace {

// Channel roles. The format pans channels left, right, right, left, ...
// so kick, snare, lead and pad sit left and bass, hat, echo and arpeggio
// right: the hats' sixteenths fall on the other side from the kick, so the
// two do not add up on one side on the beats.
enum Channel : int { kChKick, kChBass, kChHat, kChSnare, kChLead, kChEcho, kChArp, kChPad };

// Pattern numbers by role, in the order the song first plays them.
enum PatternNumber : uint8_t {
  kGrooveIntro = 0,
  kTitle = 1,
  kThemeA = 2,
  kThemeB = 3,
  kWindDown = 4,
  kVaseA = 5,
  kVaseB = 6,
  kBuild = 7,
  kDriveA = 8,
  kHeavyA = 9,
  kHeavyB = 10,
  kDriveB = 11,
  kBreak = 12,
  kClosing = 13,
  kPatternCount = 14
};

constexpr int kTitleRows = 32;

// Section levels, in percent of the volumes the score writes (each volume
// at most 64). The busiest grooves already play most parts at 64; the
// sparser sections are lifted further, so the piece is loud without its
// loudest rows coming nearer full scale.
constexpr int kLevelTitle = 170;
constexpr int kLevelGroove = 170;
constexpr int kLevelGrooveIntro = 220;
constexpr int kLevelWindDown = 90;
constexpr int kLevelVase = 100;
constexpr int kLevelDrive = 200;
constexpr int kLevelBuild = 240;
constexpr int kLevelHeavy = 140;
constexpr int kLevelClimax = 180;
constexpr int kLevelBreak = 240;
constexpr int kEchoDelay = 3;
constexpr int kEchoPercent = 90;

const int kCrashNote = ParseNote("C-1");   // the snare played low and long
const int kHeavySnareNote = ParseNote("C-3");
const int kRimNote = ParseNote("B-3");

// Joins tokens into one line.
std::string Join(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

// A chord broken into single notes: `figure` lists indexes into `notes`
// ('0'-'3'), each lasting `step` rows, with `flags` on every note.
std::string Broken(std::initializer_list<const char*> notes, std::string_view figure, int step,
                   std::string_view flags = "") {
  const std::vector<const char*> tones(notes);
  std::string line;
  for (char index : figure) {
    const size_t i = static_cast<size_t>(index - '0');
    if (i >= tones.size()) throw std::invalid_argument("broken chord figure out of range");
    if (!line.empty()) line += ' ';
    line += std::string(tones[i]) + ":" + std::to_string(step) + std::string(flags);
  }
  return line;
}

// Repeats a line `times` times.
std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? " " : "") + line;
  return out;
}

// Sixteen rows of driving bass: a rest under each kick, then three
// sixteenths, the last an octave up.
std::string RollingBass(const char* root, const char* octave) {
  return Repeat(std::string("r:1 ") + root + ":1 " + root + ":1 " + octave + ":1", 4);
}

// Sixteen rows of a galloping bass: eighth, sixteenth, sixteenth.
std::string GallopBass(const char* root) { return Repeat(std::string(root) + ":2 " + root + ":1 " + root + ":1", 4); }

// Sixteen rows of eighths jumping between a root and its octave.
std::string OctaveBass(const char* root, const char* octave) {
  return Repeat(std::string(root) + ":2 " + octave + ":2", 4);
}

// Silences a channel whose held note from the pattern before would clash.
void Silence(Pattern& pattern, int channel, int row) { SetEffect(pattern, channel, row, 0xC, 0); }

// Writes a line on one channel and a quieter copy, `delay` rows later, on
// another: the tracker's echo.
void WriteWithEcho(Pattern& pattern, int channel, int echoChannel, const Voice& voice, const std::string& line,
                   int delay = kEchoDelay, int percent = kEchoPercent) {
  WriteLine(pattern, channel, 0, voice, line);
  // The echo of the pattern before ends at the bar line, where it would
  // ring on into a new chord.
  const Cell& first = pattern.cells[0][static_cast<size_t>(echoChannel)];
  if (delay > 0 && first.period == 0 && first.effect == 0 && first.param == 0) Silence(pattern, echoChannel, 0);
  Voice echo = voice;
  echo.volumePercent = voice.volumePercent * percent / 100;
  WriteLine(pattern, echoChannel, delay, echo, line);
}

// Puts an effect on the first channel of a row whose effect is still free.
void PlaceRowEffect(Pattern& pattern, int row, uint8_t effect, uint8_t param) {
  for (int channel = 0; channel < kChannels; ++channel) {
    Cell& cell = pattern.cells[static_cast<size_t>(row)][static_cast<size_t>(channel)];
    if (cell.effect == 0 && cell.param == 0) {
      cell.effect = effect;
      cell.param = param;
      return;
    }
  }
  throw std::logic_error("no free effect in row " + std::to_string(row));
}

Voice LeadVoice(int volume = kInstrumentVolumes[kLead]) {
  Voice voice{kLead, volume};
  voice.portamento = 0x10;
  return voice;
}

Voice PadVoice(int volume) {
  Voice voice{kPad, volume};
  voice.slideUp = 0x10;
  voice.slideDown = 0x01;
  return voice;
}

Voice BellVoice(int volume) { return Voice{kBell, volume}; }

// Under a beat the bass stays below the kick, so the drums carry the low end
// on the beats.
constexpr int kBeatBass = 22;
// The drives play louder; their rolling bass stays as low as the others'.
constexpr int kDriveBass = 19;

Voice BassVoice(int volume = kInstrumentVolumes[kBass]) {
  Voice voice{kBass, volume};
  voice.slideDown = 0x01;
  return voice;
}

// ---- drums -------------------------------------------------------------

// The breakbeat of the main groove: the strong hits on rows 0 and 32, the
// snare on rows 8 and 24 of each half, and a kick on every other fourth
// row, so that every beat the pictures flash on is a drum; `fill` ends the
// pattern with a snare run. On rows 0 and 32 the crash stays light and the
// hat steps back, where kick, chord, lead and bass all start together.
void GrooveDrums(Pattern& p, bool fill) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote,
             "X...6.....6.7...|8...6.......7.5.|X...6.....6.7...|8...6.......7...");
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "4...............|................|4...............|................");
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote,
             fill ? "........9.......|........9.....3.|........9.......|........9.5.6.7r"
                  : "........9.......|........9.....3.|........9.......|........9...3.4.");
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "3343634363437343|6343634363437343|3343634363437343|6343634363437353");
}

// Four on the floor with a backbeat: a clear beat every four rows.
void DriveDrums(Pattern& p, std::string_view snare) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote,
             "X...7...8...7...|8...7...8...7...|X...7...8...7...|8...7...8...7...");
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "X...............|................|8...............|................");
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote, snare);
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "2363236323632363|2363236323632363|2363236323632363|2363236323633737");
}

constexpr std::string_view kBackbeat = "....9.......9...|....9.......9...|....9.......9...|....9.......9...";

// The mask's heavy beat: a kick every four rows with a double kick before
// each half, a deep half-time snare and a crash on rows 0 and 32.
void HeavyDrums(Pattern& p, std::string_view kick) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote, kick);
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "X...............|................|X...............|................");
  WriteDrums(p, kChSnare, kSnare, kHeavySnareNote,
             "........X.......|........X.......|........X.......|........X.......");
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "4.2.5.2.4.2.5.2.|4.2.5.2.4.2.5.2.|4.2.5.2.4.2.5.2.|4.2.5.2.4.2.5.2.");
}

constexpr std::string_view kHeavyKick = "X...7...8...7.8.|8...7...8...7.8.|X...7...8...7.8.|8...7...8...7.8.";

// The vase's light touch: soft kicks on the two halves, a rim click and
// a quiet shaker of hats.
void VaseDrums(Pattern& p, std::string_view snare) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote, "7...............|................|6...............|................");
  WriteDrums(p, kChSnare, kSnare, kRimNote, "................|........3.......|................|........3.......");
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote, snare);
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "3.1.2.1.3.1.2.1.|3.1.2.1.3.1.2.1.|3.1.2.1.3.1.2.1.|3.1.2.1.3.1.2.1.");
}

// ---- recurring parts ---------------------------------------------------

// Bass of the main progression Dm | Bb | Gm | A.
const std::string kMainBass =
    "D-1:6s D-1:2 D-2:2s C-2:2 A-1:4 | A#1:6s A#1:2 F-1:2s A#1:2 C-2:4 | "
    "G-1:6s G-1:2 D-2:2s G-1:2 A#1:4 | A-1:6s A-1:2 E-2:2s A-1:2 C#2:2 E-2:2";
const std::string kMainChords = "Dm:16 A#:16 Gm:16 A:16";
// The top voice above the main progression, falling F F D C# to the D of
// the next Dm.
const std::string kMainPadLine = "F-2:16 F-2:16 D-2:16 C#2:16";

// The main groove's accompaniment without a lead.
void MainBacking(Pattern& p, bool fill) {
  GrooveDrums(p, fill);
  WriteLine(p, kChBass, 0, BassVoice(kBeatBass), kMainBass);
  WriteArpeggios(p, kChArp, 0, kPad, 1, kMainChords);
  WriteLine(p, kChPad, 0, PadVoice(26), kMainPadLine);
}

// ---- patterns ----------------------------------------------------------

// Positions 0-1 and 27-29: one strong D minor hit with a rising fanfare
// that rings out within the 32 rows, once for each title word, and three
// times at the end, where the show fades the music with it.
void ComposeTitle(Pattern& p) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote, "8");
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "6");
  WriteLine(p, kChBass, 0, BassVoice(), "D-1:32F@40");
  Voice lead = LeadVoice();
  lead.slideDown = 0x01;
  WriteWithEcho(p, kChLead, kChEcho, lead, "D-2:2 F-2:2 A-2:2 D-3:10v | E-3:2 F-3:2 D-3:12vf");
  WriteLine(p, kChArp, 0, PadVoice(30), "F-1:32F");
  WriteLine(p, kChPad, 0, PadVoice(30), "A-1:32F");
  WriteLine(p, kChHat, 0, BellVoice(28), "r:6 A-3:12f | r:2 F-3:14f@20");
  // The echo runs past the pattern's break; nothing after it is played.
  for (size_t row = kTitleRows; row < kRows; ++row) p.cells[row] = {};
}

// Positions 2, 20 and 25: the groove comes in with bells broken over the
// chords in place of the lead.
void ComposeGrooveIntro(Pattern& p) {
  MainBacking(p, false);
  const std::string bells = Join({Broken({"D-2", "F-2", "A-2", "D-3"}, "01232101", 2),
                                  Broken({"D-2", "F-2", "A#2", "D-3"}, "01232101", 2),
                                  Broken({"D-2", "G-2", "A#2", "D-3"}, "01232101", 2),
                                  Broken({"C#2", "E-2", "A-2", "C#3"}, "01232101", 2)});
  WriteWithEcho(p, kChLead, kChEcho, BellVoice(36), bells);
}

// Theme A, the piece's main tune, over the main progression.
const std::string kThemeALine =
    "A-2:4 D-3:4 E-3:2 F-3:6v | F-3:2 G-3:2 F-3:4 D-3:8v | "
    "G-2:4 A#2:4 C-3:2 A#2:2 D-3:4 | A-2:6v C#3:2 E-3:8vf";

// Positions 3, 5, 21 and 23.
void ComposeThemeA(Pattern& p) {
  MainBacking(p, true);
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(), kThemeALine);
}

// Positions 4 and 22: the answer, over Gm | C | F | A, with a glide up to
// its high G.
void ComposeThemeB(Pattern& p) {
  GrooveDrums(p, false);
  WriteLine(p, kChBass, 0, BassVoice(kBeatBass),
            "G-1:6s G-1:2 D-2:2s G-1:2 A#1:4 | C-2:6s C-2:2 G-1:2s C-2:2 E-2:4 | "
            "F-1:6s F-1:2 C-2:2s F-1:2 A-1:4 | A-1:6s A-1:2 E-2:2s A-1:2 C#2:2 E-2:2");
  WriteArpeggios(p, kChArp, 0, kPad, 1, "Gm:16 C:16 F:16 A:16");
  WriteLine(p, kChPad, 0, PadVoice(30), "D-2:16 E-2:16 F-2:16 E-2:16");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(),
                "A#2:4 D-3:4 G-3:8pv | G-3:2 F-3:2 E-3:4 C-3:8v | "
                "A-2:4 C-3:4 F-3:4 E-3:2 D-3:2 | E-3:6v D-3:2 C#3:4 E-3:4");
}

// Position 6: the groove plays its first half, then a last hit on row 32
// and everything thins out and fades over Gm | C, which leads into the
// vase's F major.
void ComposeWindDown(Pattern& p) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote, "X.............7.|....8...........|X");
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "X...............|................|X");
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote, "........9.......|........9.....3.");
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "5.3.5.3.5.3.6.3.|5.3.5.3.5.3.6.3.|4.2.4.2.3.2.3.1.|2.1.2.1.1...1...");
  WriteLine(p, kChBass, 0, BassVoice(),
            "D-1:6s D-1:2 D-2:2s C-2:2 A-1:4 | A#1:6s A#1:2 F-1:2s A#1:2 C-2:4 | G-1:16F@36 | C-1:16F@30");
  WriteArpeggios(p, kChArp, 0, kPad, 1, "Dm:16 A#:16");
  WriteLine(p, kChArp, 32, PadVoice(34), "A#1:16F G-1:16F@28");
  WriteLine(p, kChPad, 0, PadVoice(24), "F-2:16 F-2:16 D-2:16F@30 E-2:16F@26");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(),
                "A-2:4 D-3:4 E-3:2 F-3:6v | F-3:2 G-3:2 F-3:4 D-3:8v | "
                "D-3:4@36 C-3:4@34 A#2:8vF@32 | C-3:4@28 E-3:4@26 G-3:8vf@24");
}

// The vase's progression F | C | Dm | Bb: bells broken over the chords,
// echoed on the other side.
const std::string kVaseBells = Join({Broken({"F-2", "A-2", "C-3", "F-3"}, "01232101", 2),
                                     Broken({"E-2", "G-2", "C-3", "E-3"}, "01232101", 2),
                                     Broken({"D-2", "F-2", "A-2", "D-3"}, "01232101", 2),
                                     Broken({"D-2", "F-2", "A#2", "D-3"}, "01232101", 2)});
const std::string kVaseBass = "F-1:12 F-1:2 C-2:2 | C-1:12 C-1:2 G-1:2 | D-1:12 D-1:2 A-1:2 | A#1:12 A#1:2 F-1:2";
const std::string kVaseTopVoice = "F-2:16 E-2:16 F-2:16 F-2:16";

// Positions 7 and 9: the calm, bright section in F major; bells and a
// soft pad over a light beat.
void ComposeVaseA(Pattern& p) {
  VaseDrums(p, "");
  WriteLine(p, kChBass, 0, BassVoice(32), kVaseBass);
  WriteLine(p, kChLead, 0, PadVoice(26), "A-1:16 G-1:16 A-1:16 A#1:16");
  WriteLine(p, kChEcho, 0, PadVoice(22), kVaseTopVoice);
  Silence(p, kChPad, 0);
  WriteWithEcho(p, kChArp, kChPad, BellVoice(30), kVaseBells);
}

// Positions 8 and 10: the same with a singing melody, and a soft snare run
// at the end.
void ComposeVaseB(Pattern& p) {
  VaseDrums(p, "................|................|................|..........4.5.67");
  WriteLine(p, kChBass, 0, BassVoice(32), kVaseBass);
  WriteLine(p, kChArp, 0, BellVoice(30), kVaseBells);
  WriteLine(p, kChPad, 0, PadVoice(22), kVaseTopVoice);
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(36),
                "C-3:4 F-3:4 A-3:6v G-3:2 | G-3:4 E-3:4 C-3:8v | "
                "F-3:4 E-3:2 D-3:2 A-2:8v | A#2:4 D-3:4 F-3:4 D-3:2 C-3:2");
}

// Positions 11 and 19: a build over Dm | Bb | C | A. Four on the floor
// from the first row, the pad swelling, bells climbing louder, and a
// snare that doubles and redoubles into a roll.
void ComposeBuild(Pattern& p) {
  WriteDrums(p, kChKick, kKick, kKickHomeNote,
             "X...7...8...7...|8...7...8...7...|8...7...8...7...|8...8...9...9...");
  WriteDrums(p, kChSnare, kSnare, kCrashNote, "X");
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote,
             "....5.......5...|....6.......6...|..5.6.5.6.6.7.7.|7.7.8.8.9.9.rrrr");
  WriteDrums(p, kChHat, kHat, kHatHomeNote,
             "2.5.2.5.2.5.2.5.|2.5.2.5.2.5.2.5.|2.6.2.6.2.6.2.6.|3.6.3.6.3.7.3.7.");
  WriteLine(p, kChBass, 0, BassVoice(kBeatBass),
            Join({OctaveBass("D-1", "D-2"), OctaveBass("A#1", "A#2"), OctaveBass("C-1", "C-2"),
                  OctaveBass("A-1", "A-2")}));
  WriteArpeggios(p, kChArp, 0, kPad, 1, "Dm:16 A#:16 C:16 A:16");
  WriteLine(p, kChPad, 0, PadVoice(8), "A-2:16< F-2:16<@12 G-2:16<@16 A-2:16<@20");
  const std::string bells =
      Join({Broken({"D-2", "F-2", "A-2", "D-3"}, "01230123", 2, "@16"),
            Broken({"D-2", "F-2", "A#2", "D-3"}, "01230123", 2, "@22"),
            Broken({"E-2", "G-2", "C-3", "E-3"}, "01230123", 2, "@28"),
            Broken({"E-2", "A-2", "C#3", "E-3"}, "01230123", 2, "@36")});
  WriteWithEcho(p, kChLead, kChEcho, BellVoice(40), bells);
}

// Positions 12 and 14: the tunnel's drive over Dm | Bb | F | C, a
// staccato riff with a rolling bass.
void ComposeDriveA(Pattern& p) {
  DriveDrums(p, kBackbeat);
  WriteLine(p, kChBass, 0, BassVoice(kDriveBass),
            Join({RollingBass("D-1", "D-2"), RollingBass("A#1", "A#2"), RollingBass("F-1", "F-2"),
                  RollingBass("C-1", "C-2")}));
  WriteArpeggios(p, kChArp, 0, kPad, 2, "Dm:16 A#:16 F:16 C:16");
  WriteLine(p, kChPad, 0, PadVoice(28), "A-2:16 F-2:16 A-2:16 G-2:16");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(40),
                "D-3:2s D-3:2s A-2:2s D-3:2s F-3:4 E-3:2s D-3:2s | "
                "D-3:2s D-3:2s A#2:2s D-3:2s F-3:4 G-3:2s F-3:2s | "
                "C-3:2s C-3:2s A-2:2s C-3:2s F-3:4 E-3:2s C-3:2s | E-3:4 D-3:2s C-3:2s G-3:4v E-3:4");
}

// Positions 13 and 18: the drive climbs over Bb | C | Dm | A, the riff an
// octave's worth higher and the snare doubling in the second half.
void ComposeDriveB(Pattern& p) {
  DriveDrums(p, "....9.......9...|....9.......9...|....9...5...9...|....9...6...9.7.");
  WriteLine(p, kChBass, 0, BassVoice(kDriveBass),
            Join({RollingBass("A#1", "A#2"), RollingBass("C-2", "C-3"), RollingBass("D-1", "D-2"),
                  RollingBass("A-1", "A-2")}));
  WriteArpeggios(p, kChArp, 0, kPad, 2, "A#:16 C:16 Dm:16 A:16");
  WriteLine(p, kChPad, 0, PadVoice(28), "D-2:16 E-2:16 F-2:16 E-2:16");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(40),
                "F-3:2s F-3:2s D-3:2s F-3:2s A#3:4 F-3:2s D-3:2s | "
                "G-3:2s G-3:2s E-3:2s G-3:2s C-3:4 E-3:2s G-3:2s | "
                "A-3:2s A-3:2s F-3:2s A-3:2s D-3:4 E-3:2s F-3:2s | E-3:4v C#3:4 A-2:4 E-3:4v");
}

// Positions 15 and 17: the mask's heavy part over Dm (32 rows) | Eb | C,
// with a galloping bass, power-chord arpeggios and a slow lead.
void ComposeHeavyA(Pattern& p) {
  HeavyDrums(p, kHeavyKick);
  WriteLine(p, kChBass, 0, BassVoice(kBeatBass),
            Join({GallopBass("D-1"), GallopBass("D-1"), GallopBass("D#1"), GallopBass("C-1")}));
  WriteArpeggios(p, kChArp, 0, kPad, 1, "D5:32 D#5:16 C5:16");
  WriteLine(p, kChPad, 0, PadVoice(24), "A-2:32 A#2:16 G-2:16");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(),
                "D-3:8v F-3:4 E-3:4 | D-3:4 C-3:4 F-3:8v | G-3:8v F-3:2 D#3:2 G-3:4 | E-3:4 D-3:4 C-3:8vf");
}

// Position 16: the heavy part's second half over Gm | Eb | Dm | A, ending
// with a tom run (the kick tuned up).
void ComposeHeavyB(Pattern& p) {
  HeavyDrums(p, "X...7...8...7.8.|8...7...8...7.8.|X...7...8...7.8.|8...7...");
  WriteDrums(p, kChKick, kKick, ParseNote("A-2"), "................|................|................|........8.8.....");
  WriteDrums(p, kChKick, kKick, ParseNote("F-2"), "................|................|................|............8.8.");
  WriteLine(p, kChBass, 0, BassVoice(kBeatBass),
            Join({GallopBass("G-1"), GallopBass("D#1"), GallopBass("D-1"), GallopBass("A-1")}));
  WriteArpeggios(p, kChArp, 0, kPad, 1, "G5:16 D#5:16 D5:16 A5:16");
  WriteLine(p, kChPad, 0, PadVoice(24), "A#1:16 A#1:16 A-1:16 A-1:16");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(),
                "D-3:4 G-3:8v F-3:2 G-3:2 | D#3:4 G-3:4 A#3:6v G-3:2 | A-3:8v G-3:4 F-3:4 | E-3:4 C#3:4 A-2:8vf");
}

// Position 24: the break as the sphere sinks. The drums stop; over the
// falling Dm | C | Bb | A the lead climbs through each chord, answered by
// a louder, longer echo, and a snare run brings the groove back.
void ComposeBreak(Pattern& p) {
  WriteDrums(p, kChSnare, kSnare, kSnareHomeNote, "................|................|................|........3.4.5.67");
  WriteLine(p, kChBass, 0, BassVoice(), "D-2:16F@36 C-2:16F@34 A#1:16F@32 A-1:16F@30");
  WriteLine(p, kChArp, 0, PadVoice(32), "A-1:16 G-1:16 F-1:16 E-1:16");
  WriteLine(p, kChPad, 0, PadVoice(32), "F-2:16 G-2:16 F-2:16 E-2:16");
  WriteLine(p, kChHat, 0, BellVoice(32), "r:8 A-3:8f | r:8 G-3:8f | r:8 F-3:8f | r:8 E-3:8f");
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(40), "A-2:4 D-3:4 F-3:8v | C-3:4 E-3:4 G-3:8v | F-2:4 A#2:4 D-3:8v | E-2:4 A-2:4 C#3:8vF",
                4, 50);
}

// Position 26: the closing theme, theme A reaching higher, with a drum
// fill into the final hit.
void ComposeClosing(Pattern& p) {
  MainBacking(p, true);
  WriteWithEcho(p, kChLead, kChEcho, LeadVoice(),
                "A-2:4 D-3:4 E-3:2 F-3:6v | F-3:2 G-3:2 A#3:4 F-3:8v | "
                "G-3:4 A#3:4 A-3:2 G-3:2 D-3:4 | E-3:4 C#3:2 E-3:2 A-3:8vf");
}

// The song's order: the show's cues rest on these positions.
constexpr uint8_t kOrder[] = {
    kTitle,  kTitle,  kGrooveIntro, kThemeA,  kThemeB,  kThemeA, kWindDown, kVaseA,  kVaseB, kVaseA,
    kVaseB,  kBuild,  kDriveA,      kDriveB,  kDriveA,  kHeavyA, kHeavyB,   kHeavyA, kDriveB, kBuild,
    kGrooveIntro, kThemeA, kThemeB, kThemeA, kBreak,   kGrooveIntro, kClosing, kTitle, kTitle, kTitle};

}  // namespace

ModImage ComposeSong() {
  ModImage image;
  const auto instruments = BuildInstruments();
  for (size_t i = 0; i < instruments.size(); ++i) image.samples[i] = instruments[i];

  image.patterns.resize(kPatternCount);
  auto& patterns = image.patterns;
  // Each section's level: the vase calm, the drives and the heavy part
  // strong, the groove that carries the finale the loudest.
  const struct {
    PatternNumber pattern;
    void (*compose)(Pattern&);
    int levelPercent;
  } sections[] = {
      {kGrooveIntro, ComposeGrooveIntro, kLevelGrooveIntro}, {kTitle, ComposeTitle, kLevelTitle},
      {kThemeA, ComposeThemeA, kLevelGroove},           {kThemeB, ComposeThemeB, kLevelGroove},
      {kWindDown, ComposeWindDown, kLevelWindDown},       {kVaseA, ComposeVaseA, kLevelVase},
      {kVaseB, ComposeVaseB, kLevelVase},               {kBuild, ComposeBuild, kLevelBuild},
      {kDriveA, ComposeDriveA, kLevelDrive},            {kHeavyA, ComposeHeavyA, kLevelHeavy},
      {kHeavyB, ComposeHeavyB, kLevelHeavy},            {kDriveB, ComposeDriveB, kLevelDrive},
      {kBreak, ComposeBreak, kLevelBreak},             {kClosing, ComposeClosing, kLevelClimax}};
  for (const auto& section : sections) {
    SetLevelPercent(section.levelPercent);
    section.compose(patterns[section.pattern]);
  }
  SetLevelPercent(100);

  // Every pattern sets the speed itself, so that a player that starts at
  // any position plays it at 4 ticks per row; the title pattern is cut to
  // 32 rows.
  for (Pattern& pattern : patterns) PlaceRowEffect(pattern, 0, 0xF, 0x04);
  PlaceRowEffect(patterns[kTitle], kTitleRows - 1, 0xD, 0x00);

  image.order.assign(std::begin(kOrder), std::end(kOrder));
  return image;
}
