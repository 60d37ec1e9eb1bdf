// The scripted song and the forced frame steps.
#include "scripted_song.h"

#include "platform/timer_interrupt.h"
#include "shell/frame_clock.h"
#include "shell/sound_objects.h"

PlayerStatus ScriptedStatus;

namespace {

constexpr int kTicksPerRow = 8;  // speed 4 at 125 BPM is 80 ms, at 100 ticks a second

bool playing = false;
int ticksIntoRow = 0;
uint16_t forced3 = 0;
bool changePending = false;
uint8_t pendingPosition = 0;
uint8_t pendingRow = 0;
uint16_t forced4 = 0;

// Chained behind TimerTick: moves the song on, then overrides the counts.
void ScriptedSongTick() {
  if (playing && ++ticksIntoRow == kTicksPerRow) {
    ticksIntoRow = 0;
    int position = ScriptedStatus.position;
    int row = ScriptedStatus.row + 1;
    if (row == RowsAtPosition(position)) {
      row = 0;
      ++position;
    }
    ScriptedStatus.position = static_cast<uint16_t>(position);
    ScriptedStatus.row = static_cast<uint16_t>(row);
  }
  if (forced3 != 0) {
    TickAccum3 = forced3;
    TickAccum4 = forced4;
  }
}

}  // namespace

// Pattern 1, at positions 0, 1, 27, 28 and 29, breaks after row 31.
int RowsAtPosition(int position) {
  return position <= 1 || position >= 27 ? 32 : 64;
}

// The status record and the timer handler of the script.
void InstallScriptedSong() {
  ShowPlayer = nullptr;
  MusicStatus = &ScriptedStatus;
  SetTimerInterruptVector(ScriptedSongTick);
}

// Starts the timeline at the beginning of (position, row).
void SongPlayFrom(uint8_t position, uint8_t row) {
  ScriptedStatus.position = position;
  ScriptedStatus.row = row;
  ticksIntoRow = 0;
  playing = true;
}

// Holds (position, row).
void SongFreezeAt(uint8_t position, uint8_t row) {
  changePending = false;
  ScriptedStatus.position = position;
  ScriptedStatus.row = row;
  playing = false;
}

// Remembered until the program next waits for the retrace.
void SongFreezeAtNextRetraceWait(uint8_t position, uint8_t row) {
  changePending = true;
  pendingPosition = position;
  pendingRow = row;
}

// The pending change, if any, takes effect now.
void ApplySongChangeForRetraceWait() {
  if (!changePending) return;
  changePending = false;
  SongFreezeAt(pendingPosition, pendingRow);
}

// 0 gives the natural counts back.
void ForceFrameTicks(uint16_t accum3, uint16_t accum4) {
  forced3 = accum3;
  forced4 = accum4;
}
