// What the end-to-end tests need around the real programs: an X server of
// their own, child processes with a chosen environment and a time limit, a
// fresh directory for TMPDIR and XDG_RUNTIME_DIR, a few X tools.
//
//   Xvfb x;  ASSERT_TRUE(x.Start());
//   TestDirectory run;
//   Child show = Child::Start({OxlinPath()}, ShowEnvironment(x.Display(), run.Path(), logs.Path()),
//                             logs.Path());
//   int status = show.Wait(30);
//   EXPECT_TRUE(run.IsEmpty());
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

// The built programs ("" when they are not built).
std::string OxlinPath();
std::string CapturePath();

// Skip messages for tests whose programs or show are not there yet.
bool ProgramsBuilt();
bool ScenesPresent();

// A fresh directory under /tmp, removed with everything in it at the end.
class TestDirectory {
 public:
  TestDirectory();
  ~TestDirectory();
  const std::string& Path() const { return path_; }
  std::set<std::string> Entries() const;
  bool IsEmpty() const { return Entries().empty(); }
  // A sub-directory of this one (made).
  std::string Make(const std::string& name) const;

 private:
  std::string path_;
};

// Xvfb on a free display with a 24-bit screen; stopped by the destructor.
class Xvfb {
 public:
  ~Xvfb();
  // `screen` is WIDTHxHEIGHTxDEPTH.
  bool Start(const std::string& screen = "1024x768x24");
  const std::string& Display() const { return display_; }
  // Kills the server at once (SIGKILL), as a crash would end it.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A window manager (openbox) on a display, as a desktop would have one: it
// carries out a window's requests for full screen. Stopped by the destructor.
class WindowManager {
 public:
  ~WindowManager();
  static bool Installed();
  // Starts it with a configuration of its own in `directory` and waits until
  // it manages the screen; false after `seconds`.
  bool Start(const std::string& display, const std::string& directory, double seconds);

 private:
  pid_t pid_ = -1;
};

// A child process; killed (and reaped) by the destructor if still running.
class Child {
 public:
  // Runs `argv` with exactly `environment`, stdin from /dev/null, stdout and
  // stderr into files in `outputDirectory` (read back with Output/Errors).
  static Child Start(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment,
                     const std::string& outputDirectory);
  Child(Child&& other) noexcept;
  ~Child();
  pid_t Pid() const { return pid_; }
  // The wait status, or -1 when the child is still running after `seconds`.
  int Wait(double seconds);
  bool Running();
  std::string Output() const;
  std::string Errors() const;

 private:
  Child() = default;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outPath_;
  std::string errPath_;
};

// This process's environment without the display, temporary-directory and
// SDL variables, plus `extra` ("NAME=value", replacing a variable of the
// same name).
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& extra);
// Under the sanitizers: the leak suppressions of tests/lsan.supp (and, for a
// program with a window, Mesa's driver kept loaded); empty otherwise.
std::vector<std::string> SanitizerEnvironment(bool usesDisplay);
// For oxlin: the display, SDL's dummy audio, TMPDIR and XDG_RUNTIME_DIR in
// `runDir`, caches (Mesa's shader cache) and saved settings (never the
// user's own) in `cacheDir`, the sanitizer settings.
std::vector<std::string> ShowEnvironment(const std::string& display, const std::string& runDir,
                                         const std::string& cacheDir);

// Runs a tool to its end (at most `seconds`) and returns its standard output;
// `status` gets the wait status.
std::string RunTool(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment, int* status,
                    double seconds = 20);

// The visible window of process `pid` on `display`, or 0 after `seconds`.
unsigned long WaitForWindow(const std::string& display, pid_t pid, double seconds);
// Where a window is on the screen and its size (false when it is gone).
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};
bool GetWindowGeometry(const std::string& display, unsigned long window, WindowGeometry* geometry);
// Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
bool SendCloseRequest(const std::string& display, unsigned long window);
// True when a screenshot of the whole screen has a pixel that is not black.
bool ScreenShowsSomething(const std::string& display, const std::string& scratchDirectory);
// Reads a whole file.
std::string ReadFile(const std::string& path);
