// Terminal input bytes to text-screen keys.
#include "platform/native/text_key_decoder.h"

namespace {
constexpr uint8_t kEsc = 0x1B;
}  // namespace

// Idle: ESC starts a sequence, CR/LF is Enter. After ESC: '[' or 'O' opens a
// control sequence, another ESC is an Escape press followed by a new ESC,
// anything else (Alt + key) counts as Escape. In a sequence: parameters are
// skipped until the final byte, whose letter names the arrow.
TextKey TextKeyDecoder::Feed(uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      if (byte == kEsc) state_ = State::kEscape;
      if (byte == '\r' || byte == '\n') return kTextKeyEnter;
      return kTextKeyNone;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        state_ = State::kSequence;
        return kTextKeyNone;
      }
      state_ = byte == kEsc ? State::kEscape : State::kIdle;
      return kTextKeyEscape;
    case State::kSequence:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kIdle;
        switch (byte) {
          case 'A': return kTextKeyUp;
          case 'B': return kTextKeyDown;
          case 'C': return kTextKeyRight;
          case 'D': return kTextKeyLeft;
          default: return kTextKeyNone;
        }
      }
      if (byte < 0x20 || byte > 0x3F) state_ = State::kIdle;  // not a sequence after all
      return kTextKeyNone;
  }
  return kTextKeyNone;
}

// Ends whatever is waiting.
TextKey TextKeyDecoder::Flush() {
  State was = state_;
  state_ = State::kIdle;
  return was == State::kEscape ? kTextKeyEscape : kTextKeyNone;
}
