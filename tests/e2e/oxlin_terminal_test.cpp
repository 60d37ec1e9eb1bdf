// The real oxlin in a real terminal (tmux) beside its window: the sound
// system's setup screen and the progress dots are drawn on the terminal's
// alternate screen with the cursor hidden; the graphics mode blanks it; the
// end of the show gives the terminal back exactly as it was (settings,
// normal screen, cursor), with status 0 and no file left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "e2e_support.h"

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
// `audioDriver`.
std::string WriteShowScript(const std::string& logs, const std::string& run, const std::string& display,
                            const std::string& audioDriver, const std::vector<std::string>& arguments) {
  std::string script = logs + "/run.sh";
  std::ofstream out(script);
  out << "stty -g > " << Quoted(logs + "/before") << "\n";
  out << "env -i";
  for (const std::string& setting : ShowEnvironment(display, run, logs)) {
    if (setting.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
    out << " " << Quoted(setting);
  }
  out << " " << Quoted("SDL_AUDIODRIVER=" + audioDriver);
  out << " TERM=xterm-256color " << Quoted(OxlinPath());
  for (const std::string& argument : arguments) out << " " << Quoted(argument);
  out << "\n";
  out << "echo $? > " << Quoted(logs + "/status") << "\n";
  out << "stty -g > " << Quoted(logs + "/after") << "\n";
  out << "exec sleep 60\n";
  return script;
}

// Waits until the script has written the terminal's settings after the run.
void WaitForTheEnd(const std::string& logs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadFile(logs + "/after").empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(OxlinInATerminal, DrawsTheTextScreensAndGivesTheTerminalBackAsItWas) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  int status = 0;
  RunTool({"tmux", "-V"}, CleanEnvironment({}), &status);
  if (status != 0) GTEST_SKIP() << "tmux is not installed";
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
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  int status = 0;
  RunTool({"tmux", "-V"}, CleanEnvironment({}), &status);
  if (status != 0) GTEST_SKIP() << "tmux is not installed";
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

}  // namespace
