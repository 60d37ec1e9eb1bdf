// The player around the show, in a real X server: the scaling modes (even
// columns in sharp and integer at several window sizes, found from the edges
// in screenshots of the window), F12's screenshot (created exclusively, at
// whole multiples of the monitor frame), pause, mute and the volume keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "platform/capture/png_file.h"
#include "platform/native/screenshot_file.h"
#include "platform/native/window_layout.h"

namespace {

constexpr double kStartSeconds = 60;
constexpr double kEndSeconds = 10;

struct Shot {
  std::string rgb;
  int width = 0;
  int height = 0;
  int Value(int x, int y) const {  // red + green + blue
    size_t at = 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return static_cast<unsigned char>(rgb[at]) + static_cast<unsigned char>(rgb[at + 1]) +
           static_cast<unsigned char>(rgb[at + 2]);
  }
};

std::vector<double> EdgeOffsets(const Shot& shot, const PixelRect& lines);

class OxlinPlayer : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
    if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
    ASSERT_TRUE(xvfb.Start(screen)) << "Xvfb could not be started";
  }
  Child StartShow(const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {OxlinPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = ShowEnvironment(xvfb.Display(), run.Path(), logs.Path());
    for (const std::string& setting : extra) {
      std::string name = setting.substr(0, setting.find('=') + 1);
      for (std::string& entry : environment) {
        if (entry.rfind(name, 0) == 0) entry.clear();
      }
      environment.push_back(setting);
    }
    std::erase(environment, std::string());
    return Child::Start(argv, environment, logs.Path());
  }
  std::string X(const std::vector<std::string>& arguments) {
    int status = 0;
    return RunTool(arguments, CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
  }
  void Key(unsigned long window, const std::string& key, int times = 1) {
    std::vector<std::string> command = {"xdotool", "key", "--delay", "5", "--window", std::to_string(window)};
    for (int i = 0; i < times; ++i) command.push_back(key);
    X(command);
  }
  Shot WindowShot(unsigned long window) {
    std::string path = logs.Path() + "/window.png";
    X({"import", "-window", std::to_string(window), "-depth", "8", "PNG24:" + path});
    Shot shot;
    EXPECT_TRUE(ReadPngFile(path, &shot.rgb, &shot.width, &shot.height));
    unlink(path.c_str());
    return shot;
  }
  // The picture inside `rect` is more than faintly lit.
  static bool Lit(const Shot& shot, const PixelRect& rect) {
    if (shot.width < rect.x + rect.width || shot.height < rect.y + rect.height) return false;
    long lit = 0;
    for (int y = rect.y; y < rect.y + rect.height; y += 5) {
      for (int x = rect.x; x < rect.x + rect.width; x += 5) lit += shot.Value(x, y) > 120 ? 1 : 0;
    }
    return lit > static_cast<long>(rect.width) * rect.height / 25 / 10;
  }
  // Screenshots until the picture inside `rect` is lit.
  Shot WaitForPicture(unsigned long window, const PixelRect& rect, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Shot shot;
    while (std::chrono::steady_clock::now() < end) {
      shot = WindowShot(window);
      if (Lit(shot, rect)) return shot;
    }
    return shot;
  }
  // A lit picture with enough clear column edges to judge their places:
  // the titles fade in and out, and a screenshot in a fade has few.
  Shot WaitForEdges(unsigned long window, const PixelRect& lines, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Shot shot;
    do {
      shot = WaitForPicture(window, lines, seconds);
    } while (EdgeOffsets(shot, lines).size() <= 30 && std::chrono::steady_clock::now() < end);
    return shot;
  }
  // Pauses the show on a lit picture: the titles fade to black between
  // them, and on a loaded machine a key can arrive a fade later than the
  // screenshot that found the picture lit.
  bool PauseOnAPicture(unsigned long window, const PixelRect& rect) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      WaitForPicture(window, rect, 12);
      Key(window, "p");
      for (int look = 0; look < 20 && X({"xdotool", "getwindowname", std::to_string(window)}) != "oxlin (paused)\n";
           ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (Lit(WindowShot(window), rect)) return true;
      Key(window, "p");
    }
    return false;
  }
  void EndWithEscape(Child& show, unsigned long window) {
    Key(window, "Escape");
    int exit = show.Wait(kEndSeconds);
    ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
    EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
    EXPECT_TRUE(run.IsEmpty());
  }

  std::string screen = "1024x768x24";
  Xvfb xvfb;
  TestDirectory run;
  TestDirectory logs;
};

// The largest offset that a blended (sharp) edge may show. Reading an edge
// back from two blended pixels is itself off by up to about 0.3 px on some
// pictures (0.3008 seen at 700x530); a whole-pixel edge of nearest
// neighbour can be off by 0.5.
constexpr double kLargestBlendedOffset = 0.36;

// Where the picture's column edges fall, in picture columns from the left
// of `lines`: each clear step between two flat stretches of a row, located
// to a fraction of a screen pixel from the blended pixels between them.
// Returns how far each edge lies, in screen pixels, from the nearest
// boundary of an even grid of 320 columns (0 to half a column).
std::vector<double> EdgeOffsets(const Shot& shot, const PixelRect& lines) {
  const double columnWidth = lines.width / 320.0;
  std::vector<double> offsets;
  for (int y = lines.y + 3; y < lines.y + lines.height - 3; y += 7) {
    for (int x = lines.x + 2; x < lines.x + lines.width - 4; ++x) {
      int before = shot.Value(x - 1, y);
      if (std::abs(shot.Value(x, y) - before) < 90 || std::abs(shot.Value(x - 2, y) - before) > 6) continue;
      int blended = 0;  // pixels between the two flat stretches
      while (blended < 2 && std::abs(shot.Value(x + blended + 1, y) - shot.Value(x + blended, y)) > 6) ++blended;
      int after = shot.Value(x + blended, y);
      if (std::abs(after - before) < 90 || std::abs(shot.Value(x + blended + 1, y) - after) > 6) continue;
      double share = 0;  // of `after` in the blended pixels
      for (int i = 0; i < blended; ++i) share += static_cast<double>(shot.Value(x + i, y) - before) / (after - before);
      double edge = (x - lines.x) + blended - share;
      offsets.push_back(std::abs(edge - std::round(edge / columnWidth) * columnWidth));
      x += blended;
    }
  }
  return offsets;
}

double Mean(const std::vector<double>& offsets) {
  double sum = 0;
  for (double offset : offsets) sum += offset;
  return offsets.empty() ? 1.0 : sum / static_cast<double>(offsets.size());
}

double Largest(const std::vector<double>& offsets) {
  double largest = 0;
  for (double offset : offsets) largest = std::max(largest, offset);
  return largest;
}

struct ScalingCase {
  const char* mode;
  int width;
  int height;
};

class OxlinScaling : public OxlinPlayer, public testing::WithParamInterface<ScalingCase> {};

TEST_P(OxlinScaling, ColumnsAreEvenInSharpAndIntegerButNotInNearest) {
  const ScalingCase& c = GetParam();
  PictureScaling scaling = std::string(c.mode) == "sharp"     ? PictureScaling::kSharp
                           : std::string(c.mode) == "integer" ? PictureScaling::kInteger
                                                              : PictureScaling::kNearest;
  std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  Child show = StartShow({"--no-sound", "--window", size, "--scaling", c.mode});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  // The show runs with 480-line sync from its first picture on.
  WindowLayout layout = LayoutPictureInWindow(c.width, c.height, 0xE3, scaling);
  Shot shot = WaitForEdges(window, layout.lines, 12);
  ASSERT_EQ(shot.width, c.width);
  ASSERT_EQ(shot.height, c.height);
  // Black outside the lines (bars and the 480-line bands).
  EXPECT_EQ(shot.Value(layout.lines.x + layout.lines.width / 2, std::max(0, layout.lines.y - 2)), 0);
  if (layout.lines.x > 0) {
    EXPECT_EQ(shot.Value(layout.lines.x - 1, layout.lines.y + layout.lines.height / 2), 0);
  }
  std::vector<double> offsets = EdgeOffsets(shot, layout.lines);
  ASSERT_GT(offsets.size(), 30u) << "too few edges to judge";
  // Nearest neighbour puts each edge on whole pixels, up to half a pixel off
  // the even grid (columns 3 or 4 pixels wide); sharp blends it into place.
  double mean = Mean(offsets);
  std::string figures = std::to_string(offsets.size()) + " edges, mean offset " + std::to_string(mean) +
                        " px, largest " + std::to_string(Largest(offsets)) + " px";
  if (scaling == PictureScaling::kNearest) {
    EXPECT_GT(mean, 0.18) << figures;
  } else if (scaling == PictureScaling::kSharp) {
    EXPECT_LT(mean, 0.12) << figures;
    EXPECT_LT(Largest(offsets), kLargestBlendedOffset) << figures;
  } else {
    EXPECT_EQ(Largest(offsets), 0.0) << "whole pixels only";
  }
  EndWithEscape(show, window);
}

INSTANTIATE_TEST_SUITE_P(Window, OxlinScaling,
                         testing::Values(ScalingCase{"sharp", 1001, 751}, ScalingCase{"sharp", 800, 600},
                                         ScalingCase{"sharp", 700, 530}, ScalingCase{"integer", 1001, 751},
                                         ScalingCase{"integer", 700, 530}, ScalingCase{"nearest", 1001, 751}),
                         [](const testing::TestParamInfo<ScalingCase>& param) {
                           return std::string(param.param.mode) + std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

TEST_F(OxlinPlayer, F12SavesTheMonitorFrameInANewFileNeverThroughALink) {
  std::string pictures = logs.Make("pictures");
  std::string target = logs.Path() + "/not-to-be-written";
  std::ofstream(target) << "keep";
  // Links under every name the next minute could give the first try.
  std::time_t now = std::time(nullptr);
  for (int second = 0; second < 60; ++second) {
    std::time_t when = now + second;
    std::tm local = {};
    localtime_r(&when, &local);
    ASSERT_EQ(symlink(target.c_str(), (pictures + "/" + ScreenshotName(local, 1)).c_str()), 0);
  }
  Child show = StartShow({"--no-sound", "--window", "800x600"}, {"XDG_PICTURES_DIR=" + pictures});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  ASSERT_TRUE(PauseOnAPicture(window, LayoutPictureInWindow(800, 600, 0xE3).lines));
  Key(window, "F12");
  std::string saved;
  for (int wait = 0; wait < 100 && saved.empty(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string errors = show.Errors();
    size_t at = errors.find("oxlin: screenshot saved to ");
    if (at != std::string::npos) saved = errors.substr(at + 27, errors.find('\n', at) - at - 27);
  }
  ASSERT_FALSE(saved.empty()) << show.Errors();
  EXPECT_EQ(saved.rfind(pictures + "/oxlin-", 0), 0u) << saved;
  EXPECT_EQ(saved.substr(saved.size() - 6), "-2.png") << "the linked name is passed over: " << saved;
  struct stat info;
  ASSERT_EQ(lstat(saved.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(ReadFile(target), "keep");
  Shot png;
  ASSERT_TRUE(ReadPngFile(saved, &png.rgb, &png.width, &png.height));
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 960);
  // The 480-line bands: 80 black rows above and below the 800 of the picture.
  long litInBands = 0;
  long lit = 0;
  for (int y = 0; y < 960; y += 2) {
    for (int x = 0; x < 1280; x += 4) {
      bool on = png.Value(x, y) > 0;
      (y < 80 || y >= 880 ? litInBands : lit) += on ? 1 : 0;
    }
  }
  EXPECT_EQ(litInBands, 0);
  EXPECT_GT(lit, 1000);
  EndWithEscape(show, window);
}

TEST_F(OxlinPlayer, PauseHoldsThePictureAndEscapeStillEndsTheShow) {
  Child show = StartShow({"--no-sound", "--window", "640x480", "--scaling", "integer"});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  WaitForPicture(window, LayoutPictureInWindow(640, 480, 0xE3, PictureScaling::kInteger).lines, 12);
  Key(window, "p");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(X({"xdotool", "getwindowname", std::to_string(window)}), "oxlin (paused)\n");
  Shot first = WindowShot(window);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Shot second = WindowShot(window);
  EXPECT_EQ(first.rgb, second.rgb) << "the picture moved while paused";
  Key(window, "p");
  bool moved = false;
  for (int look = 0; look < 20 && !moved; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    moved = WindowShot(window).rgb != second.rgb;
  }
  EXPECT_TRUE(moved) << "the show did not go on after the pause";
  EXPECT_EQ(X({"xdotool", "getwindowname", std::to_string(window)}), "oxlin\n");
  Key(window, "Pause");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EndWithEscape(show, window);  // from the paused state
}

// The sound as SDL's disk driver writes it: M and the volume keys act on
// what is heard, after the mixer.
TEST_F(OxlinPlayer, MuteAndTheVolumeKeysSilenceAndRestoreTheSound) {
  std::string audio = logs.Path() + "/audio.raw";
  Child show = StartShow({"--window", "640x480", "--sound-rate", "48000"},
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  WaitForPicture(window, LayoutPictureInWindow(640, 480, 0xE3).lines, 12);
  auto size = [&] {
    struct stat info;
    return stat(audio.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : size_t{0};
  };
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); };
  // Each stretch is measured from the moment its keys have been sent.
  std::vector<std::pair<size_t, size_t>> stretches;
  for (auto [key, times] : std::vector<std::pair<std::string, int>>{{"m", 1}, {"m", 1}, {"minus", 10}, {"plus", 10}}) {
    Key(window, key, times);
    size_t from = size();
    settle();
    stretches.push_back({from, size()});
  }
  EndWithEscape(show, window);
  std::string bytes = ReadFile(audio);
  // Skip the first 0.4 s of each stretch: the device's queue, and the keys' way.
  const size_t margin = 48000 * 4 * 4 / 10;
  auto silent = [&](size_t from, size_t to) {
    for (size_t i = from + margin; i < to && i < bytes.size(); ++i) {
      if (bytes[i] != 0) return false;
    }
    return to > from + margin;
  };
  ASSERT_GT(stretches.back().second, stretches.front().first);
  EXPECT_TRUE(silent(stretches[0].first, stretches[0].second)) << "muted";
  EXPECT_FALSE(silent(stretches[1].first, stretches[1].second)) << "unmuted";
  EXPECT_TRUE(silent(stretches[2].first, stretches[2].second)) << "volume at 0 %";
  EXPECT_FALSE(silent(stretches[3].first, stretches[3].second)) << "volume back";
}

// Full screen is the window manager's to grant: SDL asks for it through the
// EWMH state _NET_WM_STATE_FULLSCREEN, and without a window manager the
// window keeps its size. A wide screen shows whether the picture keeps its
// 4:3 shape in it.
class OxlinFullScreen : public OxlinPlayer {
 protected:
  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;
  static constexpr double kChangeSeconds = 30;  // a key until the window has its new size

  void SetUp() override {
    if (!WindowManager::Installed()) {
      const char* why = "openbox is not installed (scripts/install-deps.sh --test installs it)";
      if (std::getenv("CI") != nullptr) FAIL() << why;
      GTEST_SKIP() << why;
    }
    screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    OxlinPlayer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(manager.Start(xvfb.Display(), logs.Path(), 60)) << ReadFile(logs.Path() + "/openbox.log");
  }
  // Polls until the window is `width` x `height`; what it was last.
  WindowGeometry WaitForSize(unsigned long window, int width, int height, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    WindowGeometry geometry;
    while (std::chrono::steady_clock::now() < end) {
      if (GetWindowGeometry(xvfb.Display(), window, &geometry) && geometry.width == width &&
          geometry.height == height) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return geometry;
  }
  // Polls until the window is exactly at `wanted` (a window manager can
  // resize before it moves); what it was last.
  WindowGeometry WaitForGeometry(unsigned long window, const WindowGeometry& wanted) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kChangeSeconds);
    WindowGeometry geometry;
    while (std::chrono::steady_clock::now() < end) {
      if (GetWindowGeometry(xvfb.Display(), window, &geometry) && geometry == wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return geometry;
  }
  WindowGeometry WaitForFullScreen(unsigned long window) { return WaitForGeometry(window, wholeScreen); }
  static std::string Text(const WindowGeometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) + "," +
           std::to_string(g.y);
  }

  const WindowGeometry wholeScreen = {0, 0, kScreenWidth, kScreenHeight};
  WindowManager manager;
};

TEST_F(OxlinFullScreen, StartsOverTheWholeScreenWithThePictureInFourByThreeBetweenBlackBands) {
  Child show = StartShow({"--no-sound", "--fullscreen"});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  WindowGeometry full = WaitForSize(window, kScreenWidth, kScreenHeight, kStartSeconds);
  if (full != wholeScreen) full = WaitForFullScreen(window);
  ASSERT_EQ(full, wholeScreen) << Text(full);

  // 1440 x 1080 in the middle, 240 black columns on either side.
  const int pictureWidth = kScreenHeight * 4 / 3;
  const int left = (kScreenWidth - pictureWidth) / 2;
  PixelRect lines = LayoutPictureInWindow(kScreenWidth, kScreenHeight, 0xE3).lines;
  lines.x = left;
  lines.width = pictureWidth;
  Shot shot = WaitForEdges(window, lines, 20);
  ASSERT_EQ(shot.width, kScreenWidth);
  ASSERT_EQ(shot.height, kScreenHeight);
  long litInBands = 0;
  for (int y = 0; y < kScreenHeight; y += 3) {
    for (int x = 0; x < left; x += 3) {
      litInBands += shot.Value(x, y) > 0 ? 1 : 0;
      litInBands += shot.Value(kScreenWidth - 1 - x, y) > 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(litInBands, 0);
  // The default scaling puts every column edge on the even grid of 1440
  // pixels from column 240 (4.5 screen pixels a column): a picture of any
  // other width or place would have its edges off that grid.
  std::vector<double> offsets = EdgeOffsets(shot, lines);
  ASSERT_GT(offsets.size(), 30u) << "too few edges to judge";
  std::string figures = std::to_string(offsets.size()) + " edges, mean offset " + std::to_string(Mean(offsets)) +
                        " px, largest " + std::to_string(Largest(offsets)) + " px";
  EXPECT_LT(Mean(offsets), 0.12) << figures;
  EXPECT_LT(Largest(offsets), kLargestBlendedOffset) << figures;

  // Out of full screen into the default window (three times the frame).
  Key(window, "F11");
  WindowGeometry windowed = WaitForSize(window, 960, 720, kChangeSeconds);
  EXPECT_EQ(windowed.width, 960) << Text(windowed);
  EXPECT_EQ(windowed.height, 720) << Text(windowed);
  EndWithEscape(show, window);
}

TEST_F(OxlinFullScreen, AltEnterAndF11EachToggleFullScreenAndBackToTheWindowAsItWas) {
  Child show = StartShow({"--no-sound", "--window", "800x600"});
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  WindowGeometry before = WaitForSize(window, 800, 600, kStartSeconds);
  ASSERT_EQ(before.width, 800) << Text(before);
  ASSERT_EQ(before.height, 600) << Text(before);
  for (const char* key : {"alt+Return", "F11"}) {
    SCOPED_TRACE(key);
    Key(window, key);
    WindowGeometry full = WaitForFullScreen(window);
    EXPECT_EQ(full, wholeScreen) << Text(full);
    Key(window, key);
    WindowGeometry back = WaitForGeometry(window, before);
    EXPECT_EQ(back, before) << Text(back) << " after " << Text(before);
  }
  // Enter alone is no full-screen key.
  Key(window, "Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  WindowGeometry still;
  ASSERT_TRUE(GetWindowGeometry(xvfb.Display(), window, &still));
  EXPECT_EQ(still, before) << Text(still);
  // Escape ends the show from full screen too.
  Key(window, "alt+Return");
  WindowGeometry full = WaitForFullScreen(window);
  EXPECT_EQ(full, wholeScreen) << Text(full);
  EndWithEscape(show, window);
}

}  // namespace
