// Parsing the `oxlin` command line from one table of options.
#include "platform/native/player_options.h"

#include <cstddef>
#include <iterator>

#include "platform/decimal_number.h"
#include "platform/show_seek.h"
#include "sound/sound_settings.h"

namespace {

// Applies an option's value (nullptr for options without one); false with
// the reason.
using ApplyOption = bool (*)(PlayerOptions& options, const char* value, std::string& error);

// One row drives everything about an option: FindOption matches its name, the parser decides from
// valueName whether to expect a value, and PlayerHelp prints it. A new option therefore needs only
// a new row.
struct OptionRow {
  const char* name;
  const char* valueName;  // nullptr: the option takes no value
  const char* help;
  // Sets the error only when it returns false; the parser passes that result straight on to its
  // caller.
  ApplyOption apply;
};

// "640x480": two whole numbers and an 'x', each within the window's limits.
bool ParseWindowSize(const std::string& text, int* width, int* height) {
  // The split is at the first lower-case x, so "640x480x2" leaves "480x2" as the height text, and
  // "640X480" is refused here.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // The width is parsed first, so it may already be stored when the height is refused; the caller
  // then gives up on the whole command line.
  return ParseDecimal(text.substr(0, x), 320, 16384, width) &&
         ParseDecimal(text.substr(x + 1), 240, 16384, height);
}

// The order here is the order in the help text. Rows without a value return the assignment itself,
// which is true and so also reports success.
const OptionRow kOptions[] = {
    {"--help", nullptr, "this text, then exit",
     [](PlayerOptions& o, const char*, std::string&) { return o.help = true; }},
    {"--version", nullptr, "the version, then exit",
     [](PlayerOptions& o, const char*, std::string&) { return o.version = true; }},
    {"--fullscreen", nullptr, "start in full screen (Alt+Enter or F11 toggles it)",
     [](PlayerOptions& o, const char*, std::string&) { return o.fullscreen = true; }},
    {"--window", "WxH", "window size in pixels, at least 320x240",
     [](PlayerOptions& o, const char* v, std::string& e) {
       if (ParseWindowSize(v, &o.windowWidth, &o.windowHeight)) return true;
       e = "--window takes WIDTHxHEIGHT, from 320x240 to 16384x16384";
       return false;
     }},
    {"--scaling", "MODE",
     "sharp (default, even pixels), nearest, or integer",
     [](PlayerOptions& o, const char* v, std::string& e) {
       // Copied into a string so that the comparisons below look at the text and not at the
       // pointers.
       std::string mode = v;
       if (mode == "sharp") o.scaling = PictureScaling::kSharp;
       else if (mode == "nearest") o.scaling = PictureScaling::kNearest;
       else if (mode == "integer") o.scaling = PictureScaling::kInteger;
       else {
         e = "--scaling takes sharp, nearest or integer";
         return false;
       }
       return true;
     }},
    {"--start", "TIME|SCENE",
     "start part-way: seconds, m:ss or a scene name (mask)",
     [](PlayerOptions& o, const char* v, std::string& e) {
       std::string why;
       if (ParseSeekTarget(v, &o.start, &why)) return true;
       e = "--start: " + why;
       return false;
     }},
    {"--setup", nullptr, "the sound set-up screen even with saved settings",
     [](PlayerOptions& o, const char*, std::string&) { return o.setup = true; }},
    {"--no-sound", nullptr, "play without sound (the music still paces the show)",
     [](PlayerOptions& o, const char*, std::string&) { return o.sound.noSound = true; }},
    {"--sound-device", "NAME", "the audio device to use (\"\" for the default)",
     [](PlayerOptions& o, const char* v, std::string&) {
       // An empty name is stored too and still counts as given, so ApplySoundOverrides selects the
       // SDL output for it.
       o.sound.device = v;
       return true;
     }},
    {"--sound-rate", "HZ", "48000, 44100, 32000, 22050, 16000 or 11025",
     [](PlayerOptions& o, const char* v, std::string& e) {
       int rate = 0;
       // The range is only a first bound: 50000 passes it, but must still equal an entry of
       // kSoundMixRates to be accepted.
       if (ParseDecimal(v, 0, 96000, &rate)) {
         for (int offered : kSoundMixRates) {
           if (rate == offered) {
             o.sound.mixRate = rate;
             return true;
           }
         }
       }
       e = "--sound-rate takes 48000, 44100, 32000, 22050, 16000 or 11025";
       return false;
     }},
    {"--sound-mode", "MODE", "stereo (default) or mono",
     [](PlayerOptions& o, const char* v, std::string& e) {
       std::string mode = v;
       if (mode != "stereo" && mode != "mono") {
         e = "--sound-mode takes stereo or mono";
         return false;
       }
       // Mono is stored as a present false, which differs from an absent value: it overrides a
       // saved stereo setting.
       o.sound.stereo = mode == "stereo";
       return true;
     }},
    {"--interpolation", "KIND", "none, linear or band-limited (default)",
     [](PlayerOptions& o, const char* v, std::string& e) {
       std::string kind = v;
       if (kind == "none") o.sound.interpolation = SoundInterpolation::kNone;
       else if (kind == "linear") o.sound.interpolation = SoundInterpolation::kLinear;
       else if (kind == "band-limited") o.sound.interpolation = SoundInterpolation::kBandLimited;
       else {
         e = "--interpolation takes none, linear or band-limited";
         return false;
       }
       return true;
     }},
    {"--separation", "PERCENT", "stereo separation, 0-100 (default 60)",
     [](PlayerOptions& o, const char* v, std::string& e) {
       int percent = 0;
       if (!ParseDecimal(v, 0, 100, &percent)) {
         e = "--separation takes a whole number from 0 to 100";
         return false;
       }
       o.sound.separationPercent = percent;
       return true;
     }},
};

// Matches the whole name only, without abbreviations. The returned row lies in the static table,
// so the pointer stays valid.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

// Options only: the show takes no file or other operand.
bool ParsePlayerArguments(int argc, const char* const* argv, PlayerOptions* options,
                          std::string* error) {
  *options = PlayerOptions{};
  // Parsing goes on after --help or --version, so a mistake further along still fails the command
  // line. When an option is repeated, the later value replaces the earlier one.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::string name = argument;
    const char* value = nullptr;
    std::string inlineValue;
    size_t equals = argument.find('=');
    // Only arguments starting with two dashes are split, and at the first equals sign:
    // "--sound-device=a=b" gives the value "a=b", while "a=b" alone stays whole for the error
    // message.
    bool hasInlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    if (hasInlineValue) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      *error = (argument.size() > 1 && argument[0] == '-' ? "unknown option " : "unexpected argument ") +
               argument;
      return false;
    }
    if (row->valueName == nullptr) {
      if (hasInlineValue) {
        *error = name + " takes no value";
        return false;
      }
    } else if (hasInlineValue) {
      // This points into a string that lives for one pass of the loop, so an apply function must
      // copy the value, not keep the pointer.
      value = inlineValue.c_str();
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, and the increment keeps the loop from
      // reading it again as an option: in "--window --setup" the size is "--setup", which is
      // refused.
      value = argv[++i];
    } else {
      *error = name + " needs a value (" + row->valueName + ")";
      return false;
    }
    if (!row->apply(*options, value, *error)) return false;
  }
  return true;
}

const char* PlayerUsageLine() { return "usage: oxlin [OPTION]... (oxlin --help lists them)"; }

std::string PlayerHelp() {
  std::string text =
      "usage: oxlin [OPTION]...\n"
      "Plays the show in a window, with its sound set-up and progress in the terminal.\n"
      "Sound settings confirmed on the configuration screen are kept for the next\n"
      "run; the options below override them for one run.\n"
      "options:\n";
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name;
    if (row.valueName != nullptr) left += std::string(" ") + row.valueName;
    // Descriptions start at column 27: "  --help" has 8 characters and gets 19 spaces. A longer
    // left part is not cut but gets a single space.
    if (left.size() < 27) left.resize(27, ' ');
    else left += ' ';
    text += left + row.help + "\n";
  }
  // The keys are fixed text outside the table, aligned by hand to the same column.
  text +=
      "keys in the window:\n"
      "  Escape                   end the show\n"
      "  Alt+Enter, F11           full screen on and off\n"
      "  F12                      save a screenshot (PNG)\n"
      "  P, Pause                 pause and resume picture and music\n"
      "  M                        mute and unmute\n"
      "  +, -                     louder, quieter\n";
  return text;
}

// Changes only what the command line gave; other fields keep the defaults or saved settings
// already in options.
void ApplySoundOverrides(const SoundOverrides& overrides, SoundOptions* options) {
  if (overrides.device.has_value()) {
    // Naming a device also selects the output, since a saved choice of no sound would otherwise
    // stay in force.
    options->output = SoundOutputKind::kSdl;
    options->sdlDeviceName = *overrides.device;
  }
  // Comes after the device, so --no-sound wins when both are given, in whichever order; the device
  // name stays stored.
  if (overrides.noSound) options->output = SoundOutputKind::kNoSound;
  if (overrides.mixRate.has_value()) options->mixRate = *overrides.mixRate;
  if (overrides.stereo.has_value()) options->stereo = *overrides.stereo;
  if (overrides.interpolation.has_value()) options->interpolation = *overrides.interpolation;
  // Tested for presence rather than for its value, so that a separation of 0 is applied as well.
  if (overrides.separationPercent.has_value()) {
    options->stereoSeparationPercent = *overrides.separationPercent;
  }
}
