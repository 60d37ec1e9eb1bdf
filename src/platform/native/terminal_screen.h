// The terminal as the PC's text screen and keyboard while the program is in
// text mode: the 80x25 page drawn on the alternate screen with its colours,
// the cursor hidden, keys read in raw mode (Ctrl+C still raises SIGINT).
// Leave() puts the terminal back exactly as it was found; a page that still
// shows text then (an error line) is printed again on the normal screen,
// since whatever was written while the alternate screen was up is gone.
//
//   TerminalScreen terminal;
//   if (terminal.IsInteractive()) terminal.Draw(TextMemory());
//   TextKey key = terminal.ReadKey(10);   // waits up to 10 ms
//   terminal.Leave();
#pragma once

#include <termios.h>

#include <cstdint>

#include "platform/host.h"
#include "platform/native/terminal_text.h"
#include "platform/native/text_key_decoder.h"

class TerminalScreen {
 public:
  TerminalScreen();
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Standard input and output are both terminals.
  bool IsInteractive() const { return interactive_; }
  // Shows `page` (enters raw mode and the alternate screen the first time).
  void Draw(const uint8_t* page);
  // Blanks the alternate screen (the graphics mode shows no text).
  void Blank();
  // A key, waiting at most `timeoutMilliseconds` for the first byte.
  TextKey ReadKey(int timeoutMilliseconds);
  // Restores the terminal; `page`, when not blank, is printed once more.
  void Leave(const uint8_t* page);
  // True between the first Draw or Blank and Leave.
  bool IsEntered() const { return entered_; }

 private:
  void Enter();
  void Write(const char* data, size_t length);

  bool interactive_ = false;
  bool entered_ = false;
  bool shownValid_ = false;
  termios saved_ = {};
  uint8_t shown_[kTextPageBytes] = {};
  TextKeyDecoder decoder_;
};
