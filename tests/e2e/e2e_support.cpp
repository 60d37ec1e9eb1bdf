// Support for the end-to-end tests.
#include "e2e_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "platform/capture/png_file.h"
#include "support/directory_entries.h"

extern char** environ;

namespace {

// The programs under test start as a terminal's shell starts a job in the
// foreground: SIGINT, SIGTERM and SIGHUP at their default action, unblocked.
// This test program may have been started with them ignored (a background
// job of a non-interactive shell ignores SIGINT, nohup SIGHUP), and the
// programs keep an inherited "ignored" on purpose, so every SIGINT a test
// sent would then be lost. A test of that case ignores the signal itself
// while it starts the program.
struct TerminationSignalsAtDefault {
  TerminationSignalsAtDefault() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
      signal(signalNumber, SIG_DFL);
      sigaddset(&signals, signalNumber);
    }
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
  }
} terminationSignalsAtDefault;

// A program at the top of the build tree, if built.
std::string Executable(const char* name) {
  std::string path = std::string(OXLIN_BUILD_DIR) + "/" + name;
  return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// argv/envp form of a list of strings.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// fork + execve with stdin from /dev/null and the given outputs.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment, int out,
            int err, int keepFd = -1) {
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> env = Pointers(environment);
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keepFd) close(fd);
    }
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);  // made close-on-exec against other threads' forks
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return pid;
}

// The program's full path: as given when it has a slash, else from PATH.
std::string Resolve(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    std::string candidate = directory + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return name;
}

}  // namespace

// The built oxlin.
std::string OxlinPath() { return Executable("oxlin"); }
// The built oxlin-capture.
std::string CapturePath() { return Executable("oxlin-capture"); }
// Both programs are built.
bool ProgramsBuilt() { return !OxlinPath().empty() && !CapturePath().empty(); }
// The scenes were there when the tests were configured.
bool ScenesPresent() { return OXLIN_SCENES_PRESENT != 0; }

// A new directory under /tmp.
TestDirectory::TestDirectory() {
  char pattern[] = "/tmp/oxlin-e2e-XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

// Removed with its contents.
TestDirectory::~TestDirectory() {
  if (!path_.empty()) RemoveTree(path_);
}

// Names in the directory.
std::set<std::string> TestDirectory::Entries() const { return DirectoryEntries(path_); }

// Makes a sub-directory.
std::string TestDirectory::Make(const std::string& name) const {
  std::string path = path_ + "/" + name;
  mkdir(path.c_str(), 0700);
  return path;
}

// Stops the X server this fixture started.
Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// No clean-up by the server: its clients see the connection break.
// The lock file and socket it leaves are removed as the server would have.
void Xvfb::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  std::string number = display_.substr(1);
  unlink(("/tmp/.X" + number + "-lock").c_str());
  unlink(("/tmp/.X11-unix/X" + number).c_str());
}

// A display number of our own choosing, far above the ones people use:
// -displayfd alone makes every server scan from :0 up, and many servers
// starting at once on a busy machine then wait on each other's lock files
// for a minute or more. The server tells through -displayfd when it is
// ready; if the number was taken it exits, and another is tried.
bool Xvfb::Start(const std::string& screen) {
  std::string xvfb = Resolve("Xvfb");
  if (access(xvfb.c_str(), X_OK) != 0) return false;
  static std::mt19937 pick(static_cast<uint32_t>(getpid()) ^
                           static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  static std::mutex pickLock;
  std::string number;
  for (int attempt = 0; attempt < 10 && number.empty(); ++attempt) {
    int candidate = 0;
    {
      std::lock_guard<std::mutex> hold(pickLock);
      candidate = std::uniform_int_distribution<int>(1000, 30000)(pick);
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = Spawn({xvfb, ":" + std::to_string(candidate), "-displayfd", std::to_string(ready[1]),
                  "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                 CleanEnvironment({}), devNull, devNull, ready[1]);
    close(ready[1]);
    close(devNull);
    pollfd wait = {ready[0], POLLIN, 0};
    // On a loaded machine the server can take many seconds to start.
    while (poll(&wait, 1, 60000) > 0) {
      char c = 0;
      if (read(ready[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (number.empty()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  if (number.empty()) return false;
  display_ = ":" + number;
  return true;
}

// Stops the window manager this fixture started.
WindowManager::~WindowManager() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// openbox on PATH.
bool WindowManager::Installed() { return access(Resolve("openbox").c_str(), X_OK) == 0; }

namespace {

// The window that a window property of `window` names (0 when unset).
Window WindowProperty(Display* connection, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  if (XGetWindowProperty(connection, window, XInternAtom(connection, name, False), 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return value;
}

// The window manager owns the screen's selection and has set up the check
// window that EWMH clients (SDL among them) look for before they ask it
// for full screen.
bool ManagesTheScreen(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  Window root = DefaultRootWindow(connection);
  bool owned = XGetSelectionOwner(connection, XInternAtom(connection, "WM_S0", False)) != None;
  Window check = WindowProperty(connection, root, "_NET_SUPPORTING_WM_CHECK");
  bool ready = owned && check != 0 && WindowProperty(connection, check, "_NET_SUPPORTING_WM_CHECK") == check;
  XCloseDisplay(connection);
  return ready;
}

}  // namespace

// Its own configuration (one desktop, no menu, none of the user's key
// bindings), its log and cache in `directory`.
bool WindowManager::Start(const std::string& display, const std::string& directory, double seconds) {
  std::string menu = directory + "/openbox-menu.xml";
  std::ofstream(menu) << "<openbox_menu xmlns=\"http://openbox.org/3.4/menu\"></openbox_menu>\n";
  std::string config = directory + "/openbox-rc.xml";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n"
                           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                           "  <focus><focusNew>yes</focusNew></focus>\n"
                           "  <desktops><number>1</number></desktops>\n"
                           "  <menu><file>" << menu << "</file></menu>\n"
                           "</openbox_config>\n";
  int log = open((directory + "/openbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = Spawn({Resolve("openbox"), "--config-file", config},
               CleanEnvironment({"DISPLAY=" + display, "XDG_CONFIG_HOME=" + directory,
                                 "XDG_CACHE_HOME=" + directory}),
               log, log);
  close(log);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (ManagesTheScreen(display)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Starts a child with its outputs in files.
Child Child::Start(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::string& outputDirectory) {
  Child child;
  static std::atomic<int> serial = 0;  // trials may start children from several threads
  std::string stem = outputDirectory + "/.child-" + std::to_string(getpid()) + "-" +
                     std::to_string(++serial);
  child.outPath_ = stem + ".out";
  child.errPath_ = stem + ".err";
  int out = open(child.outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int err = open(child.errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  child.pid_ = Spawn(argv, environment, out, err);
  close(out);
  close(err);
  return child;
}

// Takes over the process.
Child::Child(Child&& other) noexcept
    : pid_(other.pid_), status_(other.status_), outPath_(other.outPath_),
      errPath_(other.errPath_) {
  other.pid_ = -1;
}

// A child still running is killed and reaped.
Child::~Child() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls for the end of the child until the time is up.
int Child::Wait(double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (status_ < 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

// True while the child has not ended.
bool Child::Running() { return Wait(0) < 0; }

// The child's standard output so far.
std::string Child::Output() const { return ReadFile(outPath_); }
// The child's standard error so far.
std::string Child::Errors() const { return ReadFile(errPath_); }

// This environment without display, temporary and SDL variables, plus the extras.
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  auto overridden = [&](const std::string& name) {
    for (const std::string& entry : extra) {
      if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "TMPDIR" ||
        name == "XDG_RUNTIME_DIR" || name == "XDG_PICTURES_DIR" || name.rfind("SDL_", 0) == 0 ||
        overridden(name)) {
      continue;
    }
    environment.push_back(text);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

// Leak-check settings for the programs under the sanitizers.
std::vector<std::string> SanitizerEnvironment(bool usesDisplay) {
  std::vector<std::string> settings;
#if defined(__SANITIZE_ADDRESS__)
  // The programs' leak check with the libraries' own leaks suppressed.
  settings.push_back("LSAN_OPTIONS=suppressions=" OXLIN_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0");
  std::string asan = "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1";
  const std::string mesaDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
  if (usesDisplay && access(mesaDriver.c_str(), R_OK) == 0) {
    // Mesa's software driver (Xvfb's GL) is unloaded when SDL closes the X
    // connection; what it still held then looks leaked, from an address in
    // no module, which no suppression can name. Loaded from the start, it
    // stays until the leak check, and its memory is seen as still in use.
    settings.push_back("LD_PRELOAD=" + mesaDriver);
    asan += ":verify_asan_link_order=0";
  }
  settings.push_back(asan);
#else
  (void)usesDisplay;
#endif
  return settings;
}

// oxlin's environment for a test run.
std::vector<std::string> ShowEnvironment(const std::string& display, const std::string& runDir,
                                         const std::string& cacheDir) {
  std::vector<std::string> settings = SanitizerEnvironment(true);
  settings.insert(settings.end(), {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                   "TMPDIR=" + runDir, "XDG_RUNTIME_DIR=" + runDir,
                                   "XDG_CACHE_HOME=" + cacheDir,
                                   "XDG_CONFIG_HOME=" + cacheDir + "/config"});
  return CleanEnvironment(settings);
}

// Runs a tool with a time limit; its standard output.
std::string RunTool(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment, int* status, double seconds) {
  char pattern[] = "/tmp/oxlin-tool-XXXXXX";
  int out = mkstemp(pattern);
  std::vector<std::string> resolved = argv;
  resolved[0] = Resolve(argv[0]);
  pid_t pid = Spawn(resolved, environment, out, -1);
  close(out);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  *status = -1;
  while (waitpid(pid, status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string text = ReadFile(pattern);
  unlink(pattern);
  return text;
}

// Asks xdotool for the process's visible window until one appears.
unsigned long WaitForWindow(const std::string& display, pid_t pid, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    std::string found = RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                                CleanEnvironment({"DISPLAY=" + display}), &status, 5);
    unsigned long window = std::strtoul(found.c_str(), nullptr, 10);
    if (window != 0) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// The window's size and its place in root-window co-ordinates.
bool GetWindowGeometry(const std::string& display, unsigned long window, WindowGeometry* geometry) {
  // A window that is gone gives an error reply: a failed call, not the end of the test.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XWindowAttributes attributes;
  Window child = 0;
  bool known = XGetWindowAttributes(connection, window, &attributes) != 0 &&
               XTranslateCoordinates(connection, window, attributes.root, 0, 0, &geometry->x, &geometry->y,
                                     &child) != 0;
  if (known) {
    geometry->width = attributes.width;
    geometry->height = attributes.height;
  }
  XCloseDisplay(connection);
  return known;
}

// What a window manager sends when the user closes a window.
bool SendCloseRequest(const std::string& display, unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(connection, window, False, NoEventMask, &event);
  XFlush(connection);
  XCloseDisplay(connection);
  return sent != 0;
}

// A screenshot of the root window with any pixel brighter than 16.
bool ScreenShowsSomething(const std::string& display, const std::string& scratchDirectory) {
  std::string shot = scratchDirectory + "/screen.png";
  int status = 0;
  RunTool({"import", "-window", "root", "-depth", "8", "PNG24:" + shot},
          CleanEnvironment({"DISPLAY=" + display}), &status);
  std::string rgb;
  int width = 0;
  int height = 0;
  bool read = ReadPngFile(shot, &rgb, &width, &height);
  unlink(shot.c_str());
  if (!read) return false;
  for (char byte : rgb) {
    if (static_cast<unsigned char>(byte) > 16) return true;
  }
  return false;
}

// A whole file as bytes (empty when missing).
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
