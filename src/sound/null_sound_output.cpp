// No sound: the music still runs on a wall-clock tick, nothing is heard.
#include "sound/sound_output.h"
#include "sound/wall_clock_ticker.h"

namespace {

class NullSoundOutput : public SoundOutput {
 public:
  void StartTickSource() override { ticker_.Start(); }
  void StopTickSource() override { ticker_.Stop(); }
  void WriteTick(const int16_t*, int) override {}
  std::string Describe() const override { return "No sound"; }

 private:
  WallClockTicker ticker_;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeNullSoundOutput() { return std::make_unique<NullSoundOutput>(); }
