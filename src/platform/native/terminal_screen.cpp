// The terminal as text screen and keyboard.
#include "platform/native/terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Alternate screen on, cursor hidden, no wrap at the right edge (a narrow
// terminal then cuts rows instead of scrolling the page).
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Colours reset, wrap and cursor back, alternate screen off.
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// After an ESC, how long to wait for the rest of an escape sequence.
constexpr int kSequenceWaitMilliseconds = 30;

// Whether any cell shows something other than a blank.
bool PageHasText(const uint8_t* page) {
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    uint8_t character = page[2 * cell];
    if (character != ' ' && character != 0 && character != 0xFF) return true;
  }
  return false;
}

// The page's non-blank rows as plain UTF-8 lines, trailing blanks cut.
std::string PageAsLines(const uint8_t* page) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    int end = kTextColumns;
    auto blank = [&](int column) {
      uint8_t character = page[2 * (kTextColumns * row + column)];
      return character == ' ' || character == 0 || character == 0xFF;
    };
    while (end > 0 && blank(end - 1)) --end;
    if (end == 0) continue;
    for (int column = 0; column < end; ++column) {
      AppendCp437AsUtf8(out, page[2 * (kTextColumns * row + column)]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

// Interactive only when a person can both see and type.
TerminalScreen::TerminalScreen() {
  interactive_ = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 &&
                 tcgetattr(STDIN_FILENO, &saved_) == 0;
}

// A terminal is never left in raw mode, whatever path ends the object.
TerminalScreen::~TerminalScreen() {
  if (entered_) Leave(nullptr);
}

// Writes everything, retrying after signals.
void TerminalScreen::Write(const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<size_t>(written);
  }
}

// Raw mode without echo; signals and output processing stay as they were.
void TerminalScreen::Enter() {
  if (entered_ || !interactive_) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  Write(kEnterSequence, sizeof kEnterSequence - 1);
  entered_ = true;
  shownValid_ = false;
}

// Redraws only the cells that differ from what the terminal shows.
void TerminalScreen::Draw(const uint8_t* page) {
  if (!interactive_) return;
  Enter();
  std::string out;
  AppendTextPageUpdate(out, shown_, page, !shownValid_);
  Write(out.data(), out.size());
  std::memcpy(shown_, page, kTextPageBytes);
  shownValid_ = true;
}

// Clears the alternate screen; the next Draw paints every cell.
void TerminalScreen::Blank() {
  if (!interactive_) return;
  Enter();
  static constexpr char kClear[] = "\x1b[0m\x1b[2J";
  Write(kClear, sizeof kClear - 1);
  shownValid_ = false;
}

// Reads what has arrived; an ESC that may start a sequence waits briefly for
// the rest.
TextKey TerminalScreen::ReadKey(int timeoutMilliseconds) {
  if (!interactive_) return kTextKeyNone;
  Enter();
  int timeout = timeoutMilliseconds;
  for (;;) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, timeout);
    if (ready <= 0) {
      if (ready < 0 && errno != EINTR) return kTextKeyNone;
      return decoder_.Pending() ? decoder_.Flush() : kTextKeyNone;
    }
    uint8_t byte = 0;
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got <= 0) return decoder_.Pending() ? decoder_.Flush() : kTextKeyNone;
    TextKey key = decoder_.Feed(byte);
    if (key != kTextKeyNone) return key;
    timeout = decoder_.Pending() ? kSequenceWaitMilliseconds : 0;
  }
}

// Back to the normal screen with the saved settings.
void TerminalScreen::Leave(const uint8_t* page) {
  if (!entered_) return;
  Write(kLeaveSequence, sizeof kLeaveSequence - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  entered_ = false;
  if (page != nullptr && PageHasText(page)) {
    std::string lines = PageAsLines(page);
    Write(lines.data(), lines.size());
  }
}
