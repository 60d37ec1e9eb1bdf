// Drawing and editing the configuration screen.
#include "sound/sound_setup_screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/text_screen.h"
#include "sound/sound_settings.h"

namespace {

// In each attribute the high hex digit is the background and the low one the text colour: 0x17 is
// 7, light grey, on 1, blue.
constexpr uint8_t kBackground = 0x17;   // light grey on blue
constexpr uint8_t kBoxColour = 0x1F;    // bright white on blue
constexpr uint8_t kTitleColour = 0x30;  // black on cyan
constexpr uint8_t kValueColour = 0x1E;  // yellow on blue
constexpr uint8_t kSelected = 0x70;     // black on light grey
constexpr uint8_t kNoticeColour = 0x1C; // light red on blue

// Code page 437 line drawing.
constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB', kDoubleBottomLeft = '\xC8',
               kDoubleBottomRight = '\xBC', kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';
constexpr char kSingleTopLeft = '\xDA', kSingleTopRight = '\xBF', kSingleBottomLeft = '\xC0',
               kSingleBottomRight = '\xD9', kSingleHorizontal = '\xC4', kSingleVertical = '\xB3';

// Both columns belong to the frame, so a box is 71 - 8 + 1 = 64 cells wide.
constexpr int kBoxLeft = 8, kBoxRight = 71;
// The frame rows are included: the rows between them are 4 to 10, and the five fields take 5 to 9.
constexpr int kSettingsTop = 3, kSettingsBottom = 11;
constexpr int kHelpTop = 13, kHelpBottom = 18;
constexpr int kValueColumn = 32;
// 71 - 2 - 32 = 37 cells, columns 32 to 68, which leaves two blank cells before the right frame.
constexpr int kValueWidth = kBoxRight - 2 - kValueColumn;

// Writes `count` copies of one cell.
void Fill(int row, int column, int count, char character, uint8_t attribute) {
  // Each cell is two bytes, the character and then its attribute. Nothing is clipped here, so
  // callers must keep row, column and count inside the screen.
  uint8_t* text = TextMemory();
  for (int i = 0; i < count; ++i) {
    int cell = row * kTextColumns + column + i;
    text[2 * cell] = static_cast<uint8_t>(character);
    text[2 * cell + 1] = attribute;
  }
}

// A framed box across the screen with a centred title.
void Box(int top, int bottom, bool doubleLine, const char* title) {
  char topLeft = doubleLine ? kDoubleTopLeft : kSingleTopLeft;
  char topRight = doubleLine ? kDoubleTopRight : kSingleTopRight;
  char bottomLeft = doubleLine ? kDoubleBottomLeft : kSingleBottomLeft;
  char bottomRight = doubleLine ? kDoubleBottomRight : kSingleBottomRight;
  char horizontal = doubleLine ? kDoubleHorizontal : kSingleHorizontal;
  char vertical = doubleLine ? kDoubleVertical : kSingleVertical;
  int width = kBoxRight - kBoxLeft + 1;
  Fill(top, kBoxLeft, 1, topLeft, kBoxColour);
  Fill(top, kBoxLeft + 1, width - 2, horizontal, kBoxColour);
  Fill(top, kBoxRight, 1, topRight, kBoxColour);
  // Blanks the inside as well, so a box must be drawn before its contents.
  for (int row = top + 1; row < bottom; ++row) {
    Fill(row, kBoxLeft, 1, vertical, kBoxColour);
    Fill(row, kBoxLeft + 1, width - 2, ' ', kBackground);
    Fill(row, kBoxRight, 1, vertical, kBoxColour);
  }
  Fill(bottom, kBoxLeft, 1, bottomLeft, kBoxColour);
  Fill(bottom, kBoxLeft + 1, width - 2, horizontal, kBoxColour);
  Fill(bottom, kBoxRight, 1, bottomRight, kBoxColour);
  std::string label = std::string(" ") + title + " ";
  // The title overwrites part of the top border. "Keys" with its two spaces is 6 cells, so it
  // starts at column 8 + (64 - 6) / 2 = 37.
  TextScreenWrite(top, kBoxLeft + (width - static_cast<int>(label.size())) / 2, label.c_str(), kBoxColour);
}

// The interpolation as the screen names it.
const char* InterpolationName(SoundInterpolation interpolation) {
  switch (interpolation) {
    case SoundInterpolation::kNone: return "None";
    case SoundInterpolation::kLinear: return "Linear";
    case SoundInterpolation::kBandLimited: return "Band-limited (8-tap sinc)";
  }
  return "";
}

// The text shown for one field's value.
std::string FieldValue(const SetupScreen& screen, int field) {
  char text[64];
  switch (field) {
    // Needs at least one output. SoundConfigure's list ends with "No sound", so it is not empty.
    case kFieldOutput: return screen.outputs[static_cast<size_t>(screen.outputIndex)].label;
    case kFieldRate: std::snprintf(text, sizeof text, "%d Hz", kSoundMixRates[screen.rateIndex]); return text;
    case kFieldMode: return screen.stereo ? "Stereo" : "Mono";
    case kFieldInterpolation: return InterpolationName(screen.interpolation);
    default: std::snprintf(text, sizeof text, "%d %%", screen.separationPercent); return text;
  }
}

// Indexed by field number, so the order must follow the kField values used in FieldValue and
// ApplySetupKey.
constexpr const char* kFieldNames[kFieldCount] = {"Output", "Mixing rate", "Output mode", "Interpolation",
                                                  "Stereo separation"};

// The remainder of a negative number is negative in C++, hence the added count: Wrap(-1, 5) is (-1
// + 5) % 5 = 4. The count must not be 0.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

}  // namespace

SetupScreen MakeSetupScreen(const std::vector<SetupScreen::Output>& outputs, const SoundOptions& options,
                            const std::string& notice) {
  SetupScreen screen;
  screen.outputs = outputs;
  screen.notice = notice;
  // This also covers a saved device that is no longer in the list.
  screen.outputIndex = static_cast<int>(screen.outputs.size()) - 1;  // "No sound" unless a device matches
  for (size_t i = 0; i < screen.outputs.size(); ++i) {
    const SetupScreen::Output& output = screen.outputs[i];
    // The noSound test is needed on the device side too: "No sound" has an empty sdlName, just
    // like the default device, and the name alone would not tell them apart.
    bool match = options.output == SoundOutputKind::kNoSound ? output.noSound
                                                             : !output.noSound && output.sdlName == options.sdlDeviceName;
    if (match) {
      screen.outputIndex = static_cast<int>(i);
      break;
    }
  }
  const int* rate = std::find(std::begin(kSoundMixRates), std::end(kSoundMixRates), options.mixRate);
  // A rate outside the list shows as the first entry, 48000.
  screen.rateIndex = rate == std::end(kSoundMixRates) ? 0 : static_cast<int>(rate - std::begin(kSoundMixRates));
  screen.stereo = options.stereo;
  screen.interpolation = options.interpolation;
  // Integer division rounds down to the key step of 10: 65 / 10 * 10 = 60. The clamp then brings
  // values outside the range to 0 or 100.
  screen.separationPercent = std::clamp(options.stereoSeparationPercent / 10 * 10, 0, 100);
  return screen;
}

// One key: move between fields or change the selected one.
void ApplySetupKey(SetupScreen& screen, TextKey key) {
  int delta = key == kTextKeyRight ? 1 : key == kTextKeyLeft ? -1 : 0;
  if (key == kTextKeyUp) screen.field = Wrap(screen.field - 1, kFieldCount);
  if (key == kTextKeyDown) screen.field = Wrap(screen.field + 1, kFieldCount);
  // Up and Down have done their work by now, and other keys change nothing; only Left and Right go
  // on to edit the selected field.
  if (delta == 0) return;
  switch (screen.field) {
    case kFieldOutput:
      screen.outputIndex = Wrap(screen.outputIndex + delta, static_cast<int>(screen.outputs.size()));
      break;
    case kFieldRate:
      // The rates are listed from high to low, so Right goes from 48000 to 44100, and Left from
      // 48000 wraps round to 11025.
      screen.rateIndex = Wrap(screen.rateIndex + delta, static_cast<int>(std::size(kSoundMixRates)));
      break;
    // With two states, Left and Right do the same.
    case kFieldMode: screen.stereo = !screen.stereo; break;
    case kFieldInterpolation:
      // Depends on the enumerators being numbered 0 to 2; a fourth one would need the 3 changed.
      // Left from kNone gives Wrap(-1, 3) = 2, kBandLimited.
      screen.interpolation = static_cast<SoundInterpolation>(Wrap(static_cast<int>(screen.interpolation) + delta, 3));
      break;
    // Stops at the ends instead of wrapping, so Right at 100 stays at 100.
    case kFieldSeparation: screen.separationPercent = std::clamp(screen.separationPercent + 10 * delta, 0, 100); break;
    default: break;
  }
}

// Blue background, title line, settings box, keys box, notice.
void DrawSetupScreen(const SetupScreen& screen) {
  // Every draw starts from a blank screen, so nothing of the previous state shows through.
  for (int row = 0; row < kTextRows; ++row) Fill(row, 0, kTextColumns, ' ', kBackground);
  Fill(0, 0, kTextColumns, ' ', kTitleColour);
  const char* title = "oxlin sound setup";
  // 17 is the length of the title and must change with it to keep it centred.
  TextScreenWrite(0, (kTextColumns - 17) / 2, title, kTitleColour);

  Box(kSettingsTop, kSettingsBottom, true, "Sound settings");
  for (int field = 0; field < kFieldCount; ++field) {
    int row = kSettingsTop + 2 + field;
    bool selected = field == screen.field;
    std::string name = std::string(kFieldNames[field]);
    // Pads the name to 32 - 3 - 11 = 18 cells, columns 11 to 28; the longest name, "Stereo
    // separation", has 17 characters.
    name.resize(kValueColumn - 3 - (kBoxLeft + 3), ' ');
    TextScreenWrite(row, kBoxLeft + 3, name.c_str(), kBackground);
    TextScreenWrite(row, kValueColumn - 2, ":", kBackground);
    std::string value = FieldValue(screen, field);
    // Pads short values, so the selection bar has the same width on each row, and cuts long device
    // labels before they reach the frame.
    value.resize(static_cast<size_t>(kValueWidth), ' ');
    TextScreenWrite(row, kValueColumn, value.c_str(), selected ? kSelected : kValueColour);
  }

  Box(kHelpTop, kHelpBottom, false, "Keys");
  // The escapes are the code page 437 arrows up, down, left and right. The space after each one
  // also ends the hex escape, which would otherwise take in a following hex digit.
  TextScreenWrite(kHelpTop + 1, kBoxLeft + 3, "\x18 \x19  choose a setting     \x1B \x1A  change it", kBackground);
  TextScreenWrite(kHelpTop + 2, kBoxLeft + 3, "Enter  start the show with these settings", kBackground);
  TextScreenWrite(kHelpTop + 3, kBoxLeft + 3, "Esc    start with the settings chosen automatically", kBackground);
  TextScreenWrite(kHelpTop + 4, kBoxLeft + 3, "Without a sound device the music runs silently.", kBackground);

  // The notice (a reason for silence, say) over up to two rows, broken
  // between words, so that the reason stays readable.
  const size_t width = static_cast<size_t>(kBoxRight - kBoxLeft + 1);
  std::string notice = screen.notice;
  // Uses rows 20 and 21; text that does not fit in them is dropped.
  for (int row = kHelpBottom + 2; row <= kHelpBottom + 3 && !notice.empty(); ++row) {
    // The search starts at index 64, one past the last cell, so words that fill the row exactly
    // still fit. With spaces at 60 and 70 in a longer notice, the row gets 60 characters.
    size_t cut = notice.size() <= width ? notice.size() : notice.rfind(' ', width);
    // With no usable space the text is cut in the middle of a word at the full width; a cut of 0
    // would print an empty row.
    if (cut == std::string::npos || cut == 0) cut = width;
    TextScreenWrite(row, kBoxLeft, notice.substr(0, cut).c_str(), kNoticeColour);
    // Also removes the space at the break, so the next row starts with a word; after a cut inside
    // a word no character is lost.
    notice.erase(0, std::min(notice.size(), cut + (cut < notice.size() && notice[cut] == ' ' ? 1 : 0)));
  }
  // Called once, after all cells are written, because Fill changes the text memory directly.
  TextScreenChanged();
}

// The screen's values as options.
void StoreSetupChoice(const SetupScreen& screen, SoundOptions& options) {
  // Relies on outputIndex being valid, which MakeSetupScreen and Wrap ensure as long as the list
  // is not empty.
  const SetupScreen::Output& output = screen.outputs[static_cast<size_t>(screen.outputIndex)];
  options.output = output.noSound ? SoundOutputKind::kNoSound : SoundOutputKind::kSdl;
  options.sdlDeviceName = output.sdlName;
  options.mixRate = kSoundMixRates[screen.rateIndex];
  options.stereo = screen.stereo;
  options.interpolation = screen.interpolation;
  // Values adjusted by MakeSetupScreen are stored even if the user never touched them: a
  // separation of 65 comes back as 60. Fields the screen does not hold, such as captureSink, stay
  // as they were.
  options.stereoSeparationPercent = screen.separationPercent;
}
