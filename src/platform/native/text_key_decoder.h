// Turns the bytes a terminal sends in raw mode into the keys of the text
// screen: arrows (ESC [ A-D, ESC O A-D, also with modifiers as ESC [ 1 ; 5 A),
// Enter (CR or LF) and Escape (ESC with nothing after it).
//
//   TextKeyDecoder decoder;
//   for (uint8_t byte : bytesRead) if (TextKey key = decoder.Feed(byte)) use(key);
//   if (decoder.Pending() && noMoreBytesSoon) if (TextKey key = decoder.Flush()) use(key);
#pragma once

#include <cstdint>

#include "platform/host.h"

class TextKeyDecoder {
 public:
  // One byte; the key it completes, or kTextKeyNone.
  TextKey Feed(uint8_t byte);
  // True while an ESC waits to be told apart from the start of a sequence.
  bool Pending() const { return state_ != State::kIdle; }
  // No more bytes came: a lone ESC is the Escape key, a cut sequence nothing.
  TextKey Flush();

 private:
  enum class State { kIdle, kEscape, kSequence };
  State state_ = State::kIdle;
};
