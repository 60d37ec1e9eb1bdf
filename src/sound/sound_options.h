// Settings of the sound system that the configuration screen offers, and the
// way a tool fixes them beforehand (the capture tool hands the mixed audio to
// its own sink and shows no configuration screen).
//
//   SoundOptions options;                  // defaults: 48 kHz stereo, band-limited, 60 %
//   options.output = SoundOutputKind::kCapture;
//   options.captureSink = &mySink;
//   SoundPresetOptions(options);           // before the program sequence runs
#pragma once

#include <cstdint>
#include <string>

enum class SoundInterpolation { kNone, kLinear, kBandLimited };
enum class SoundOutputKind { kSdl, kCapture, kNoSound };

// Receives the mixed audio of each timer tick, on the tick source's thread.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // `frames` frames of interleaved signed 16-bit samples, `channels` per frame.
  virtual void WriteAudio(const int16_t* samples, int frames, int channels) = 0;
};

struct SoundOptions {
  SoundOutputKind output = SoundOutputKind::kSdl;
  std::string sdlDeviceName;  // empty: the system's default device
  int mixRate = 48000;
  bool stereo = true;
  SoundInterpolation interpolation = SoundInterpolation::kBandLimited;
  int stereoSeparationPercent = 60;
  AudioSink* captureSink = nullptr;  // for kCapture
};

// Fixes the options for this run: set-defaults keeps them and the
// configuration screen is skipped.
void SoundPresetOptions(const SoundOptions& options);
// Forgets a preset or a player's choice (tests that run the sequence more
// than once).
void SoundClearPresetOptions();

// A player's start: `automatic` (its defaults with saved settings and the
// command line applied) is the automatic choice; the configuration screen is
// shown only when `showScreen` is set, and a choice the user confirms there
// with Enter is handed to `confirmed` (to be saved), if given.
using SoundChoiceConfirmed = void (*)(const SoundOptions& options);
void SoundSetPlayerChoice(const SoundOptions& automatic, bool showScreen, SoundChoiceConfirmed confirmed);
