// Where the mixed audio of each timer tick goes, and what drives the ticks.
// One file per output: SDL audio (sdl_sound_output.cpp), a capture sink
// (capture_sound_output.cpp) and no sound (null_sound_output.cpp).
//
//   std::unique_ptr<SoundOutput> output = MakeNullSoundOutput();
//   output->StartTickSource();     // natively: a thread that calls RaiseTimerInterrupt()
//   output->WriteTick(pcm, 480);   // from the timer service, on the tick thread
//   output->StopTickSource();      // joins the thread; no tick runs after it returns
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_options.h"

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the thread that raises the timer interrupt every 10 ms (of the
  // output's own clock). Only called when the host does not drive the ticks.
  virtual void StartTickSource() = 0;
  // Stops and joins that thread; safe when it never started.
  virtual void StopTickSource() = 0;
  // One tick's audio: `frames` frames of the output's channel count.
  virtual void WriteTick(const int16_t* samples, int frames) = 0;
  // Ticks between mixing a tick and hearing its start (0 where nothing is
  // heard or the sink takes the audio at once).
  virtual int LatencyTicks() const { return 0; }
  // What the configuration screen and the messages call this output.
  virtual std::string Describe() const = 0;
};

// No sound: a wall-clock tick source with absolute deadlines.
std::unique_ptr<SoundOutput> MakeNullSoundOutput();
// Hands every tick to `sink` (the capture tool's); ticks come from the host.
std::unique_ptr<SoundOutput> MakeCaptureSoundOutput(AudioSink* sink, int channels);
// Opens SDL audio `deviceName` ("" for the default). On failure returns
// nullptr and says why in `whyNot`.
std::unique_ptr<SoundOutput> MakeSdlSoundOutput(const SoundOptions& options, std::string& whyNot);
// An audio device the configuration screen offers.
struct SdlAudioDevice {
  std::string label;  // what the screen shows
  std::string name;   // what MakeSdlSoundOutput opens ("" for the default)
};
// The SDL audio devices, the default device first. Empty, with the reason in
// `whyNot`, when SDL audio cannot start or its default device cannot be
// opened (a driver without a sound card behind it).
std::vector<SdlAudioDevice> ListSdlAudioDevices(std::string& whyNot);
