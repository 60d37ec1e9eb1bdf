// The player's own controls over what is heard, beside the show's master
// volume: pause, mute and an output gain applied after the mixer. The
// window's keys set them on the main flow; the outputs read them on their
// threads (atomics).
//
// Pause holds the tick source: no timer tick is raised while it is set, so
// the frame clock and the music both stop where they are and go on from
// there. The SDL output also holds its device, keeping what it had mixed
// ahead for when play resumes.
//
//   SetOutputPaused(!OutputPaused());
//   SetOutputGainPercent(OutputGainPercent() + kOutputGainStep);
#pragma once

#include <cstdint>

inline constexpr int kOutputGainMaxPercent = 200;
inline constexpr int kOutputGainStep = 10;

void SetOutputPaused(bool paused);
bool OutputPaused();
void SetOutputMuted(bool muted);
bool OutputMuted();
// Clamped to 0..kOutputGainMaxPercent.
void SetOutputGainPercent(int percent);
int OutputGainPercent();

// `count` samples scaled by the gain (silence when muted), saturating at the
// 16-bit limits. At 100 % and not muted the samples are left exactly as they
// are; returns false then, true when anything was changed.
bool ApplyOutputGain(int16_t* samples, int count);
