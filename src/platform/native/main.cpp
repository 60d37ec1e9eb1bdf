// The `oxlin` program: the show in a window, the text screens in the
// terminal. The command line is read before anything opens (a mistake ends
// it with one line and status 2); the sound settings confirmed on the
// configuration screen are kept for the next run, and with them the screen
// is skipped. Without a display it says so and ends before anything is
// created, pointing to the capture tool.
#include <cstdio>
#include <string>

#include "oxlin_version.h"
#include "platform/host.h"
#include "platform/native/native_host.h"
#include "platform/native/player_options.h"
#include "shell/program_sequence.h"
#include "sound/sound_options.h"
#include "sound/sound_settings_file.h"

namespace {

// A choice confirmed on the configuration screen becomes the next run's.
void SaveConfirmedChoice(const SoundOptions& options) {
  std::string error;
  if (!SaveSoundSettings(SoundSettingsPath(), options, &error)) {
    CurrentHost().ReportNotice(("oxlin: sound settings not saved: " + error).c_str());
  }
}

// The automatic sound choice (defaults, saved settings, command line), and
// whether the configuration screen is shown: on the first run, with --setup,
// and not when the command line already says what to play on.
void ChooseSound(const PlayerOptions& options) {
  SoundOptions sound;
  std::string warning;
  SoundSettingsLoad load = LoadSoundSettings(SoundSettingsPath(), &sound, &warning);
  if (load == SoundSettingsLoad::kUnusable) std::fprintf(stderr, "oxlin: %s\n", warning.c_str());
  const SoundOverrides& given = options.sound;
  bool soundGiven = given.noSound || given.device || given.mixRate || given.stereo ||
                    given.interpolation || given.separationPercent;
  ApplySoundOverrides(given, &sound);
  bool showScreen = options.setup || (load != SoundSettingsLoad::kLoaded && !soundGiven);
  SoundSetPlayerChoice(sound, showScreen, SaveConfirmedChoice);
}

}  // namespace

// Reads the options, opens the window (or explains why not), then runs the show.
int main(int argc, char** argv) {
  PlayerOptions options;
  std::string error;
  if (!ParsePlayerArguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "oxlin: %s; %s\n", error.c_str(), PlayerUsageLine());
    return 2;
  }
  if (options.help) {
    std::fputs(PlayerHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("oxlin %s\n", kOxlinVersion);
    return 0;
  }
  ChooseSound(options);
  static NativeHost host;
  WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.fullScreen = options.fullscreen;
  window.scaling = options.scaling;
  std::string failure;
  // First of all once the command line is read, so that no early signal is
  // lost: until the window is open there is nothing to clean up and a signal
  // ends the process at once.
  InstallTerminationSignalHandlers();
  SetSignalsEndAtOnce(true);
  bool opened = host.Open(window, &failure);
  SetSignalsEndAtOnce(false);
  if (!opened) {
    std::fprintf(stderr,
                 "oxlin: no display available: %s; to record the show without one, use "
                 "oxlin-capture OUT.mp4\n",
                 failure.c_str());
    return 1;
  }
  host.StartAt(options.start);
  SetHost(&host);
  RunProgram();
}
