// oxlin-show-trace: runs the whole show on the virtual clock and prints, for
// every frame boundary, a hash of the picture there (video memory, DAC, CRTC
// register 9) and the running hash of the audio so far; then the exit status
// and the run's speed on stderr. Two builds that print the same lines show
// the same show.
//
//   oxlin-show-trace [RATE] > trace.txt      (RATE: mixing rate, 48000)
//   oxlin-show-trace --speed                  only the end line and the speed
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/vga.h"
#include "platform/virtual_clock_host.h"
#include "shell/program_sequence.h"
#include "sound/sound_options.h"

namespace {

// 64-bit FNV-1a over bytes, written out so both builds hash alike.
struct Fnv {
  uint64_t value = 0xCBF29CE484222325ULL;
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) value = (value ^ p[i]) * 0x100000001B3ULL;
  }
};

std::chrono::steady_clock::time_point started;
bool speedOnly = false;

class TraceHost : public VirtualClockHost, public AudioSink {
 public:
  void FrameBoundary() override {
    if (speedOnly) return;
    Fnv picture;
    picture.Add(Vga.memory, 64000);
    picture.Add(Vga.dac, sizeof Vga.dac);
    picture.Add(&Vga.crtc[9], 1);
    std::printf("%llu %016llx %016llx %llu\n", static_cast<unsigned long long>(Now()),
                static_cast<unsigned long long>(picture.value), static_cast<unsigned long long>(audio_.value),
                static_cast<unsigned long long>(audioFrames_));
  }
  void WriteAudio(const int16_t* samples, int frames, int channels) override {
    audioFrames_ += static_cast<uint64_t>(frames);
    if (speedOnly) return;
    audio_.Add(samples, sizeof(int16_t) * static_cast<size_t>(frames) * static_cast<size_t>(channels));
  }
  [[noreturn]] void ExitProcess(int status) override {
    std::printf("exit %d %llu %016llx %llu\n", status, static_cast<unsigned long long>(Now()),
                static_cast<unsigned long long>(audio_.value), static_cast<unsigned long long>(audioFrames_));
    std::fflush(stdout);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "oxlin-show-trace: %.1f s of show in %.2f s: %.1fx real time\n",
                 static_cast<double>(Now()) / 1e9, wall, static_cast<double>(Now()) / 1e9 / wall);
    DosDriveRemove();
    std::exit(status);
  }
  [[noreturn]] void ExitBySignal(int signalNumber) override { TraceHost::ExitProcess(128 + signalNumber); }

 private:
  Fnv audio_;
  uint64_t audioFrames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  static TraceHost host;
  SetHost(&host);
  SoundOptions sound;
  sound.output = SoundOutputKind::kCapture;
  sound.mixRate = 48000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--speed") == 0) {
      speedOnly = true;
    } else {
      sound.mixRate = std::atoi(argv[i]);
    }
  }
  sound.stereo = true;
  sound.captureSink = &host;
  SoundPresetOptions(sound);
  started = std::chrono::steady_clock::now();
  RunProgram();
}
