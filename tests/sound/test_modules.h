// The test modules, one per group of effects, shared by the timeline,
// audio and loader tests and by the fuzzing corpus. Rows last 80 ms
// (speed 4, tempo 125) unless the module is about timing.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> VolumeEffectsModule();
std::vector<uint8_t> PitchEffectsModule();
std::vector<uint8_t> SampleEffectsModule();
std::vector<uint8_t> PanningModule();
// Every note of the table held for 4 rows, a sine sample of `finetune`.
std::vector<uint8_t> HeldNotesModule(int finetune);
// The show's own music (the embedded module).
std::vector<uint8_t> ShowModule();
// Eight channels of a busy song, for the mixing benchmark and the fuzzer.
std::vector<uint8_t> BusyEightChannelModule();
