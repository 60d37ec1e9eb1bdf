// The capture output: every tick's audio to the capture tool's sink.
#include "sound/sound_output.h"
#include "sound/wall_clock_ticker.h"

namespace {

class CaptureSoundOutput : public SoundOutput {
 public:
  CaptureSoundOutput(AudioSink* sink, int channels) : sink_(sink), channels_(channels) {}
  // A capture is driven by its host's virtual clock; a wall clock stands in
  // should it ever run on a host that does not tick.
  void StartTickSource() override { ticker_.Start(); }
  void StopTickSource() override { ticker_.Stop(); }
  void WriteTick(const int16_t* samples, int frames) override {
    if (sink_ != nullptr) sink_->WriteAudio(samples, frames, channels_);
  }
  std::string Describe() const override { return "Capture"; }

 private:
  AudioSink* sink_;
  int channels_;
  WallClockTicker ticker_;
};

}  // namespace

// The capture output for the capture tool's sink.
std::unique_ptr<SoundOutput> MakeCaptureSoundOutput(AudioSink* sink, int channels) {
  return std::make_unique<CaptureSoundOutput>(sink, channels);
}
