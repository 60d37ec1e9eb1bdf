// The real oxlin in a real terminal (tmux) beside its window: the sound
// system's setup screen and the progress dots are drawn on the terminal's
// alternate screen with the cursor hidden; the graphics mode blanks it; the
// end of the show gives the terminal back exactly as it was (settings,
// normal screen, cursor), with status 0 and no file left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "support/directory_entries.h"

namespace {

// Start-up until the setup screen, and from Enter until the window: the
// software renderer's start can take half a minute on a loaded machine.
constexpr double kStartSeconds = 60;

// A tmux server of this test's own, on its own socket.
class Tmux {
 public:
  explicit Tmux(std::string socket) : socket_(std::move(socket)) {}
  ~Tmux() { Run({"kill-server"}); }
  std::string Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    int status = 0;
    return RunTool(arguments, CleanEnvironment({}), &status);
  }
  std::string Screen() { return Run({"capture-pane", "-p", "-t", "show"}); }
  std::string Flag(const std::string& name) {
    return Run({"display-message", "-p", "-t", "show", "#{" + name + "}"});
  }
  // Waits until the screen shows `text` (or no longer shows it).
  bool WaitForScreen(const std::string& text, bool shown, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if ((Screen().find(text) != std::string::npos) == shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

// Single quotes for the shell that tmux starts (the values are our own paths).
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The visible window named "oxlin", or 0 after `seconds`.
unsigned long WaitForNamedWindow(const std::string& display, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    std::string found = RunTool({"xdotool", "search", "--onlyvisible", "--name", "^oxlin$"},
                                CleanEnvironment({"DISPLAY=" + display}), &status, 5);
    unsigned long window = std::strtoul(found.c_str(), nullptr, 10);
    if (window != 0) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// A script for tmux that records the terminal's settings before and after
// oxlin runs with `arguments` and its status, the audio driver replaced by
// `audioDriver`, with the `extra` settings ("NAME=value") added.
std::string WriteShowScript(const std::string& logs, const std::string& run, const std::string& display,
                            const std::string& audioDriver, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extra = {}) {
  std::string script = logs + "/run.sh";
  std::ofstream out(script);
  out << "stty -g > " << Quoted(logs + "/before") << "\n";
  out << "env -i";
  for (const std::string& setting : ShowEnvironment(display, run, logs)) {
    if (setting.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
    out << " " << Quoted(setting);
  }
  for (const std::string& setting : extra) out << " " << Quoted(setting);
  out << " " << Quoted("SDL_AUDIODRIVER=" + audioDriver);
  out << " TERM=xterm-256color " << Quoted(OxlinPath());
  for (const std::string& argument : arguments) out << " " << Quoted(argument);
  out << "\n";
  out << "echo $? > " << Quoted(logs + "/status") << "\n";
  out << "stty -g > " << Quoted(logs + "/after") << "\n";
  out << "exec sleep 60\n";
  return script;
}

// Why the terminal tests cannot run here, or nothing when they can.
std::string WhatTheseTestsLack() {
  if (!ProgramsBuilt()) return "oxlin is not built (content files or sound system missing)";
  if (!ScenesPresent()) return "needs the scenes: without them the show ends at once";
  int status = 0;
  RunTool({"tmux", "-V"}, CleanEnvironment({}), &status);
  if (status != 0) return "tmux is not installed";
  return {};
}

// Waits until the script has written the terminal's settings after the run.
void WaitForTheEnd(const std::string& logs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadFile(logs + "/after").empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(OxlinInATerminal, DrawsTheTextScreensAndGivesTheTerminalBackAsItWas) {
  const std::string missing = WhatTheseTestsLack();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int status = 0;
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start()) << "Xvfb could not be started";
  TestDirectory run;
  TestDirectory logs;

  std::string script = WriteShowScript(logs.Path(), run.Path(), xvfb.Display(), "dummy", {});
  Tmux tmux("oxlin-e2e-" + std::to_string(getpid()));
  tmux.Run({"new-session", "-d", "-s", "show", "-x", "100", "-y", "30", "sh " + Quoted(script)});

  ASSERT_TRUE(tmux.WaitForScreen("oxlin sound setup", true, kStartSeconds)) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("\u2554"), std::string::npos) << "box drawing in UTF-8";
  EXPECT_EQ(tmux.Flag("alternate_on"), "1\n");
  EXPECT_EQ(tmux.Flag("cursor_flag"), "0\n");

  tmux.Run({"send-keys", "-t", "show", "Enter"});
  unsigned long window = WaitForNamedWindow(xvfb.Display(), kStartSeconds);
  ASSERT_NE(window, 0u) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForScreen("oxlin sound setup", false, 5)) << "the graphics mode shows no text";

  std::this_thread::sleep_for(std::chrono::seconds(2));
  RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
          CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
  WaitForTheEnd(logs.Path());
  EXPECT_EQ(ReadFile(logs.Path() + "/status"), "0\n");
  EXPECT_FALSE(ReadFile(logs.Path() + "/before").empty());
  EXPECT_EQ(ReadFile(logs.Path() + "/after"), ReadFile(logs.Path() + "/before"));
  EXPECT_EQ(tmux.Flag("alternate_on"), "0\n");
  EXPECT_EQ(tmux.Flag("cursor_flag"), "1\n");
  EXPECT_EQ(tmux.Screen().find("oxlin sound setup"), std::string::npos) << tmux.Screen();
  EXPECT_TRUE(run.IsEmpty());
  // Enter kept the choice for the next run.
  std::string saved = ReadFile(logs.Path() + "/config/oxlin/sound.conf");
  EXPECT_NE(saved.find("output=device\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("rate=48000\n"), std::string::npos) << saved;
}

// Without a sound device the show plays silently, and the user is told why
// where it can be read: on the set-up screen, and on the normal screen once
// the terminal is back (the alternate screen took the line with it before).
// The same for a named device that cannot be opened, with the screen skipped.
TEST(OxlinInATerminal, TheReasonForPlayingWithoutSoundStaysOnTheNormalScreen) {
  const std::string missing = WhatTheseTestsLack();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int status = 0;
  struct Case {
    const char* audioDriver;
    std::vector<std::string> arguments;
    bool setUpScreen;
    const char* afterwards;
  };
  const Case cases[] = {
      {"no-such-driver", {}, true, "oxlin: no audio device ("},
      {"dummy", {"--sound-device", "Nowhere"}, false, "oxlin: Sound device unavailable ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.audioDriver);
    Xvfb xvfb;
    ASSERT_TRUE(xvfb.Start()) << "Xvfb could not be started";
    TestDirectory run;
    TestDirectory logs;
    std::string script = WriteShowScript(logs.Path(), run.Path(), xvfb.Display(), c.audioDriver, c.arguments);
    Tmux tmux("oxlin-e2e-" + std::to_string(getpid()));
    tmux.Run({"new-session", "-d", "-s", "show", "-x", "100", "-y", "30", "sh " + Quoted(script)});
    if (c.setUpScreen) {
      ASSERT_TRUE(tmux.WaitForScreen("oxlin sound setup", true, kStartSeconds)) << tmux.Screen();
      std::string screen = tmux.Screen();
      EXPECT_NE(screen.find("No audio device (Audio target 'no-such-driver' not available):"), std::string::npos)
          << screen;
      EXPECT_NE(screen.find("the music runs without sound."), std::string::npos) << screen;
      EXPECT_NE(screen.find(": No sound"), std::string::npos) << screen;
      tmux.Run({"send-keys", "-t", "show", "Enter"});
    }
    unsigned long window = WaitForNamedWindow(xvfb.Display(), kStartSeconds);
    ASSERT_NE(window, 0u) << tmux.Screen();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
            CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
    WaitForTheEnd(logs.Path());
    EXPECT_EQ(ReadFile(logs.Path() + "/status"), "0\n");
    EXPECT_EQ(tmux.Flag("alternate_on"), "0\n");
    std::string screen = tmux.Screen();
    EXPECT_NE(screen.find(c.afterwards), std::string::npos) << screen;
    EXPECT_NE(screen.find("playing without sound"), std::string::npos) << screen;
    // Silence for want of a device is not kept as the user's choice.
    EXPECT_FALSE(std::ifstream(logs.Path() + "/config/oxlin/sound.conf").good());
    EXPECT_TRUE(run.IsEmpty());
  }
}

// Saved settings, none of them the defaults, as the configuration screen
// writes them.
const char kSavedSettings[] =
    "# oxlin sound settings (written by the configuration screen)\n"
    "output=device\n"
    "device=\n"
    "rate=11025\n"
    "mode=mono\n"
    "interpolation=linear\n"
    "separation=30\n";

// The settings of a file without its comment lines.
std::string SettingLines(const std::string& text) {
  std::string settings;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    if (text[start] != '#') settings += text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return settings;
}

// The value that the set-up screen shows for a setting ("" when not shown).
std::string FieldShown(const std::string& screen, const std::string& name) {
  size_t at = screen.find(name + " ");
  if (at == std::string::npos) return "";
  size_t colon = screen.find(": ", at);
  size_t end = screen.find('\n', at);
  if (colon == std::string::npos || colon > end) return "";
  std::string value = screen.substr(colon + 2, end - colon - 2);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\xE2' || value.back() == '\x95' ||
                            value.back() == '\x91')) {
    value.pop_back();  // the padding and the box's right edge (U+2551 in UTF-8)
  }
  return value;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Polls until the set-up screen shows every field with its value.
bool WaitForFields(Tmux& tmux, const Fields& fields, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::string screen = tmux.Screen();
    bool all = true;
    for (const auto& [name, value] : fields) all = all && FieldShown(screen, name) == value;
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// With saved settings the show starts without asking and plays with them:
// SDL's disk driver, writing what it is given in real time, takes 16-bit
// mono at 11025 Hz (22050 bytes a second), not the default stereo 48000 Hz
// (192000), nor either of them alone (44100 or 96000).
TEST(OxlinInATerminal, SavedSettingsSkipTheSetUpScreenAndAreWhatPlays) {
  const std::string missing = WhatTheseTestsLack();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int status = 0;
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start()) << "Xvfb could not be started";
  TestDirectory run;
  TestDirectory logs;
  logs.Make("config");
  std::string settings = logs.Make("config/oxlin");
  std::ofstream(settings + "/sound.conf") << kSavedSettings;
  std::string audio = logs.Path() + "/audio.raw";
  std::string script = WriteShowScript(logs.Path(), run.Path(), xvfb.Display(), "disk", {},
                                       {"SDL_DISKAUDIOFILE=" + audio});
  Tmux tmux("oxlin-e2e-" + std::to_string(getpid()));
  tmux.Run({"new-session", "-d", "-s", "show", "-x", "100", "-y", "30", "sh " + Quoted(script)});

  // The set-up screen would wait for a key: the window comes only without it.
  unsigned long window = WaitForNamedWindow(xvfb.Display(), kStartSeconds);
  ASSERT_NE(window, 0u) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("oxlin sound setup"), std::string::npos) << tmux.Screen();
  auto size = [&] {
    return static_cast<double>(ReadFile(audio).size());
  };
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the device's start
  auto from = std::chrono::steady_clock::now();
  double before = size();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  double bytesPerSecond =
      (size() - before) / std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  EXPECT_GT(bytesPerSecond, 22050 * 0.25) << "hardly any sound written";
  EXPECT_LT(bytesPerSecond, 22050 * 1.4);

  RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
          CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
  WaitForTheEnd(logs.Path());
  EXPECT_EQ(ReadFile(logs.Path() + "/status"), "0\n");
  EXPECT_EQ(ReadFile(settings + "/sound.conf"), kSavedSettings) << "a run without the screen saves nothing";
  EXPECT_TRUE(run.IsEmpty());
}

// --setup asks again, starting from the saved choices; Enter saves what is
// chosen then, Escape leaves the file as it was (and plays the saved choice).
TEST(OxlinInATerminal, SetUpStartsFromTheSavedChoicesAndOnlyEnterSavesTheChange) {
  const std::string missing = WhatTheseTestsLack();
  if (!missing.empty()) GTEST_SKIP() << missing;
  int status = 0;
  const Fields saved = {{"Output", "Default device (dummy)"},
                        {"Mixing rate", "11025 Hz"},
                        {"Output mode", "Mono"},
                        {"Interpolation", "Linear"},
                        {"Stereo separation", "30 %"}};
  // Down to the rate and on past the last one, down to the mode and over,
  // down twice to the separation and 10 less.
  const std::vector<std::string> keys = {"Down", "Right", "Down", "Right", "Down", "Down", "Left"};
  const Fields changed = {{"Output", "Default device (dummy)"},
                          {"Mixing rate", "48000 Hz"},
                          {"Output mode", "Stereo"},
                          {"Interpolation", "Linear"},
                          {"Stereo separation", "20 %"}};
  struct Case {
    const char* confirm;
    std::string settingsAfter;
  };
  const Case cases[] = {
      {"Enter", "output=device\ndevice=\nrate=48000\nmode=stereo\ninterpolation=linear\nseparation=20\n"},
      {"Escape", SettingLines(kSavedSettings)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confirm);
    Xvfb xvfb;
    ASSERT_TRUE(xvfb.Start()) << "Xvfb could not be started";
    TestDirectory run;
    TestDirectory logs;
    logs.Make("config");
    std::string settings = logs.Make("config/oxlin");
    std::ofstream(settings + "/sound.conf") << kSavedSettings;
    std::string script = WriteShowScript(logs.Path(), run.Path(), xvfb.Display(), "dummy", {"--setup"});
    Tmux tmux("oxlin-e2e-" + std::to_string(getpid()));
    tmux.Run({"new-session", "-d", "-s", "show", "-x", "100", "-y", "30", "sh " + Quoted(script)});

    ASSERT_TRUE(tmux.WaitForScreen("oxlin sound setup", true, kStartSeconds)) << tmux.Screen();
    EXPECT_TRUE(WaitForFields(tmux, saved, 5)) << tmux.Screen();
    for (const std::string& key : keys) tmux.Run({"send-keys", "-t", "show", key});
    EXPECT_TRUE(WaitForFields(tmux, changed, 10)) << tmux.Screen();
    tmux.Run({"send-keys", "-t", "show", c.confirm});

    unsigned long window = WaitForNamedWindow(xvfb.Display(), kStartSeconds);
    ASSERT_NE(window, 0u) << tmux.Screen();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
            CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
    WaitForTheEnd(logs.Path());
    EXPECT_EQ(ReadFile(logs.Path() + "/status"), "0\n");
    std::string after = ReadFile(settings + "/sound.conf");
    EXPECT_EQ(SettingLines(after), c.settingsAfter) << after;
    if (std::string(c.confirm) == "Escape") {
      EXPECT_EQ(after, kSavedSettings) << "the file was rewritten";
    }
    EXPECT_EQ(DirectoryEntries(settings), std::set<std::string>{"sound.conf"}) << "nothing left beside it";
    EXPECT_TRUE(run.IsEmpty());
  }
}

}  // namespace
