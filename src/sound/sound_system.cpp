// The sound system's operations and its timer service.
//
// Threads. The timer service runs on the tick source's thread: the output's
// thread natively, the host's own flow on a virtual clock. It owns the
// renderer and the output's write side. The main flow, while ticks run,
// only reads the status record (atomics), sets the master volume (an
// atomic the service picks up on its next tick) and, outside the show's
// frames, plays and stops the module; those take `playLock`, which the
// service holds while it mixes a tick. Initialise starts the tick source
// after everything it uses exists; close stops and joins it before
// anything is released, so the service never runs on freed state.
#include "sound/sound_system.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "sound/interpolation_kernels.h"
#include "sound/mod_loader.h"
#include "sound/sound_error.h"
#include "sound/sound_output.h"
#include "sound/sound_settings.h"
#include "sound/song_renderer.h"

struct SoundDevice {
  std::unique_ptr<SoundOutput> output;
};

struct ModuleHandle {
  ModModule module;
};

struct ModulePlayer {
  PlayerStatus status{};
};

namespace {

constexpr int kMinMixRate = 8000;
constexpr int kMaxMixRate = 96000;
constexpr int kMaxTickFrames = kMaxMixRate / 100;
constexpr int kStatusHistory = 32;

SoundDevice device;
ModulePlayer player;  // its status record stays valid for the whole process
bool initialised = false;
InterruptHandler previousTimerVector = nullptr;
std::atomic<bool> serviceEnabled{false};
std::atomic<int> masterVolume{64};

std::mutex playLock;
// Guarded by playLock:
SongRenderer renderer;
MixSettings mixSettings;
ModuleHandle* playing = nullptr;
int appliedVolume = 64;
struct StatusEntry {
  uint16_t position;
  uint16_t row;
};
StatusEntry statusHistory[kStatusHistory];
uint64_t ticksPlayed = 0;

// Owned by the service (tick thread):
int16_t tickBuffer[2 * kMaxTickFrames];
int tickRemainder = 0;

// Frames of this tick: mixRate / 100 on average, exactly (441 at 44.1 kHz,
// 220 and 221 in turn at 22.05 kHz).
int FramesThisTick() {
  int units = mixSettings.mixRate + tickRemainder;
  tickRemainder = units % 100;
  return units / 100;
}

// The timer service: one 10 ms tick of music.
void SoundTimerService() {
  if (!serviceEnabled.load(std::memory_order_acquire)) return;
  int channels = mixSettings.stereo ? 2 : 1;
  int frames = FramesThisTick();
  {
    std::lock_guard<std::mutex> lock(playLock);
    if (playing != nullptr) {
      int volume = masterVolume.load(std::memory_order_relaxed);
      if (volume != appliedVolume) {
        SetSongMasterVolume(renderer, volume);
        appliedVolume = volume;
      }
      RenderSong(renderer, tickBuffer, frames);
      statusHistory[ticksPlayed % kStatusHistory] = {static_cast<uint16_t>(renderer.player.playingOrder),
                                                      static_cast<uint16_t>(renderer.player.playingRow)};
      // The status follows what is heard: the tick mixed `latency` ticks ago.
      uint64_t latency = static_cast<uint64_t>(std::clamp(device.output->LatencyTicks(), 0, kStatusHistory - 1));
      if (ticksPlayed >= latency) {
        const StatusEntry& heard = statusHistory[(ticksPlayed - latency) % kStatusHistory];
        player.status.position.store(heard.position, std::memory_order_release);
        player.status.row.store(heard.row, std::memory_order_release);
      }
      ++ticksPlayed;
    } else {
      std::memset(tickBuffer, 0, sizeof(int16_t) * static_cast<size_t>(frames * channels));
    }
  }
  device.output->WriteTick(tickBuffer, frames);
}

// The output the options ask for, or no sound (saying why) when it cannot be had.
std::unique_ptr<SoundOutput> OpenOutput(const SoundOptions& options) {
  bool hostTicks = CurrentHost().DrivesTimerTicks();
  switch (options.output) {
    case SoundOutputKind::kCapture:
      if (options.captureSink != nullptr) return MakeCaptureSoundOutput(options.captureSink, options.stereo ? 2 : 1);
      break;
    case SoundOutputKind::kSdl: {
      if (hostTicks) break;  // a virtual clock: no device could follow it
      std::string whyNot;
      std::unique_ptr<SoundOutput> output = MakeSdlSoundOutput(options, whyNot);
      if (output != nullptr) return output;
      std::string message = "Sound device unavailable (" + whyNot + "): playing without sound";
      CurrentHost().ReportNotice(("oxlin: " + message).c_str());
      message.resize(std::min<size_t>(message.size(), kTextColumns - 2), ' ');
      TextScreenWrite(kTextRows - 2, 1, message.c_str(), 0x1E);
      TextScreenChanged();
      break;
    }
    case SoundOutputKind::kNoSound:
      // Silence the user did not ask for: the configuration screen found no
      // device. Its notice is gone with the screen, so say it once more.
      if (!SoundNoDeviceReason().empty()) {
        CurrentHost().ReportNotice(("oxlin: no audio device (" + SoundNoDeviceReason() +
                                    "): playing without sound").c_str());
      }
      break;
  }
  return MakeNullSoundOutput();
}

// Reads a whole file through the DOS services, refusing one too long to be a module.
void ReadModuleFile(const char* dosPath, std::vector<uint8_t>& bytes) {
  int handle = dosPath != nullptr ? DosOpenRead(dosPath) : -1;
  if (handle < 0) SoundFail("Unable to open file");
  constexpr size_t kChunk = 64 * 1024;
  size_t size = 0;
  for (;;) {
    bytes.resize(size + kChunk);
    long got = DosRead(handle, bytes.data() + size, kChunk);
    if (got < 0) {
      DosClose(handle);
      SoundFail("Unable to read file");
    }
    size += static_cast<size_t>(got);
    if (got == 0 || size > kMaxModFileBytes) break;
  }
  DosClose(handle);
  bytes.resize(size);
  if (size > kMaxModFileBytes) SoundFail("Invalid module file");
}

}  // namespace

// Mixing settings, output, then the timer service and its tick source.
void SoundInitialise() {
  if (initialised) SoundFail("Sound system already initialised");
  BuildSincTables();
  const SoundOptions& options = ActiveSoundOptions();
  {
    std::lock_guard<std::mutex> lock(playLock);
    mixSettings.mixRate = std::clamp(options.mixRate, kMinMixRate, kMaxMixRate);
    mixSettings.stereo = options.stereo;
    mixSettings.interpolation = options.interpolation;
    mixSettings.stereoSeparationPercent = std::clamp(options.stereoSeparationPercent, 0, 100);
    playing = nullptr;
  }
  SoundOptions opened = options;
  opened.mixRate = mixSettings.mixRate;
  device.output = OpenOutput(opened);
  tickRemainder = 0;
  masterVolume.store(64);
  player.status.position.store(0);
  player.status.row.store(0);
  previousTimerVector = GetTimerInterruptVector();
  SetTimerInterruptVector(SoundTimerService);
  serviceEnabled.store(true, std::memory_order_release);
  initialised = true;
  if (!CurrentHost().DrivesTimerTicks()) device.output->StartTickSource();
}

// Reads and checks the module file; fails on anything but a module.
ModuleHandle* SoundLoadModule(const char* dosPath) {
  std::vector<uint8_t> bytes;
  ReadModuleFile(dosPath, bytes);
  auto handle = std::make_unique<ModuleHandle>();
  if (ParseModModule(bytes.data(), bytes.size(), handle->module) != ModLoadStatus::kOk) {
    SoundFail("Invalid module file");
  }
  return handle.release();
}

// Starts the module from position 0, row 0.
void SoundPlayModule(ModuleHandle* module, int extraChannels) {
  (void)extraChannels;  // no sound effects are played beside the music
  if (module == nullptr) SoundFail("Invalid module handle");
  if (!initialised) SoundFail("Sound system not initialised");
  std::lock_guard<std::mutex> lock(playLock);
  StartSongRenderer(renderer, &module->module, mixSettings);
  appliedVolume = 64;
  ticksPlayed = 0;
  std::memset(statusHistory, 0, sizeof statusHistory);
  player.status.position.store(0);
  player.status.row.store(0);
  playing = module;
}

SoundDevice* SoundChosenDevice() { return initialised ? &device : nullptr; }

// The player while a module plays.
ModulePlayer* SoundCurrentPlayer() {
  std::lock_guard<std::mutex> lock(playLock);
  return playing != nullptr ? &player : nullptr;
}

int SoundDevicePreparePlay(SoundDevice* chosen) { return chosen == &device && initialised ? 0 : 1; }

// Picked up by the next tick, which ramps to it.
int SoundDeviceSetMasterVolume(SoundDevice* chosen, int volume) {
  if (chosen != &device || !initialised) return 1;
  masterVolume.store(std::clamp(volume, 0, 64), std::memory_order_relaxed);
  return 0;
}

// The status record's address; an error for anything but the player.
int PlayerGetStatus(ModulePlayer* modulePlayer, PlayerStatus** statusPointer) {
  if (modulePlayer != &player || statusPointer == nullptr) return 1;
  *statusPointer = &player.status;
  return 0;
}

// Stops mixing the module; the status record keeps its last place.
void SoundStopModule(ModuleHandle* module) {
  if (module == nullptr) SoundFail("Invalid module handle");
  std::lock_guard<std::mutex> lock(playLock);
  if (playing == module) playing = nullptr;
}

// Stops the module if it plays and releases it.
void SoundFreeModule(ModuleHandle* module) {
  if (module == nullptr) SoundFail("Invalid module handle");
  {
    std::lock_guard<std::mutex> lock(playLock);
    if (playing == module) playing = nullptr;
  }
  delete module;
}

// Stops the tick source, gives interrupt 8 back, releases the output.
void SoundClose() {
  if (!initialised) return;
  device.output->StopTickSource();
  serviceEnabled.store(false, std::memory_order_release);
  // Put back what was there before initialise; a handler chained in front
  // of the service is its owner's to remove, and finds the service idle.
  if (GetTimerInterruptVector() == SoundTimerService) SetTimerInterruptVector(previousTimerVector);
  {
    std::lock_guard<std::mutex> lock(playLock);
    playing = nullptr;
  }
  device.output.reset();
  initialised = false;
}
