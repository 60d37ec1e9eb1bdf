// The sound system: module player, mixer, outputs, configuration screen and
// the 100 Hz timer service. The program calls exactly these operations, in
// this order over a run:
//
//   SoundSetDefaults(); SoundConfigure(); SoundInitialise();
//   ModuleHandle* module = SoundLoadModule("c:\\test.mod");
//   SoundPlayModule(module, 0);
//   SoundDevice* device = SoundChosenDevice();  ModulePlayer* player = SoundCurrentPlayer();
//   SoundDevicePreparePlay(device); SoundDeviceSetMasterVolume(device, 32);
//   PlayerStatus* status; PlayerGetStatus(player, &status);   // status->position, status->row
//   SoundStopModule(module); SoundFreeModule(module); SoundClose();
//
// The operations without a result code end the program themselves when they
// fail: back to text mode, the line "MIDAS Error: <text>" on the text screen
// (and on stderr), the temporary files removed, a non-zero exit status.
//
// Timing. Initialise installs the timer service on interrupt 8; it runs 100
// times per second of the output's clock: natively on a thread of the output
// (paced by the audio device's own consumption with SDL, by absolute
// wall-clock deadlines with "No sound"), and on a virtual clock by the host
// itself. Each run mixes 10 ms of audio (480 frames at 48 kHz), moving the
// player by the module's own tempo (2.5 / tempo s a tick, fractions carried).
// The status record changes when a row is heard: natively it lags the mixing
// by the SDL output's queue (one device buffer and two ticks, about 40 ms);
// for the capture and "No sound" outputs it changes at the end of the tick
// that mixes the row's first frame.
//
// Threads. The main flow, once the music plays, only reads the status record
// and sets the master volume; play, stop, free and close are called outside
// the show's frames and wait for a tick that is being mixed. Close stops the
// tick source before it releases anything.
#pragma once

#include <atomic>
#include <cstdint>

struct ModuleHandle;  // a loaded module
struct SoundDevice;   // the chosen output
struct ModulePlayer;  // the player that plays the module

// The player's status record: valid from play until close. Written on the
// tick source's thread, read by the frame clock.
struct PlayerStatus {
  std::atomic<uint16_t> position;  // current order position
  std::atomic<uint16_t> row;       // current row in the pattern
};

void SoundSetDefaults();
// The interactive configuration screen on the text page; true when confirmed.
// Without a terminal it returns false at once (cancelled).
bool SoundConfigure();
// Opens the chosen output (falling back to no sound when it cannot be
// opened) and installs the timer service on the timer interrupt.
void SoundInitialise();
// Loads a MOD module from a DOS path ("c:\test.mod").
ModuleHandle* SoundLoadModule(const char* dosPath);
void SoundPlayModule(ModuleHandle* module, int extraChannels);
SoundDevice* SoundChosenDevice();
ModulePlayer* SoundCurrentPlayer();
int SoundDevicePreparePlay(SoundDevice* device);
// volume 0-64, ramped so that no click is heard.
int SoundDeviceSetMasterVolume(SoundDevice* device, int volume);
// Stores the address of the player's status record into *statusPointer.
int PlayerGetStatus(ModulePlayer* player, PlayerStatus** statusPointer);
void SoundStopModule(ModuleHandle* module);
void SoundFreeModule(ModuleHandle* module);
// Removes the timer service and releases the output.
void SoundClose();
